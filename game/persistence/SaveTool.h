#pragma once
// The save inspector, `quickstep save <command>`, for players, QA and support:
//   dump [--data-dir DIR]            every known key with its stored value as JSON; keys without a file,
//                                    files that cannot be read (including those the game set aside), and
//                                    files that belong to no known key are listed by name.
//   set KEY=VALUE [--data-dir DIR]   writes one value with the key's type: a decimal integer, true/false,
//                                    a number for the gauge, a declared name for skins and weapons, or a
//                                    JSON object with the record's lists for the status records.
// Without --data-dir the files directory the application has set is used. dump only reads (but first finishes a
// save that a crash cut short, as the game's start would, when no game is running there); set writes the
// one key and nothing else, through a store of its own (the store's cache is dropped before and after, so
// run it before the game touches save data).
#include <ostream>
#include <string>
#include <vector>

namespace qs {

class SaveTool {
public:
    // Exit codes: 0 done, 1 the directory or a file could not be read or written, 2 usage, unknown key or
    // malformed value.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace qs
