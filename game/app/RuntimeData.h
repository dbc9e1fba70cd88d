#pragma once
// What the process carries from one scene to the next, and never saves: the panel the room opens with. Set by
// the game scene just before it switches to the room, read by the room when its UI starts. A new process starts
// with None.
#include "game/common/RoomInitializeType.h"

namespace qs {

class RuntimeData {
public:
    // The single instance, made on first use; it lives as long as the process.
    static RuntimeData& Instance();

    RoomInitializeType RoomInit() const { return roomInit_; }
    void SetRoomInit(RoomInitializeType value) { roomInit_ = value; }

private:
    RuntimeData() = default;
    RoomInitializeType roomInit_ = RoomInitializeType::None;
};

}  // namespace qs
