#pragma once
// A stand-in for the room scene "Room" until the room and its shop exist: the player's character in a small
// furnished room, the coin counter and the big play button that leads back to the game scene. It reads the
// panel the room is to open with when its UI starts, as the real room will.
#include <optional>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/app/RoomInitializeType.h"

namespace qs {

class Button;

class RoomPlaceholderUI : public Component {
public:
    static constexpr const char* ObjectName = "RoomUI";

    Ref<Button> playButton;

    // RuntimeData's RoomInit as read when the UI started; none before.
    std::optional<RoomInitializeType> openedWith() const { return openedWith_; }

protected:
    void Start() override;

private:
    std::optional<RoomInitializeType> openedWith_;
};

// Registers the "Room" scene builder.
void RegisterRoomPlaceholderScene();

}  // namespace qs
