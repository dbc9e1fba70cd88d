#pragma once
// The designers' level tool, `quickstep levels <command>`:
//   check  validates every level table of the pack and both bonus levels: structure, angles that are multiples
//          of 10, known field names, and, by building every shot's path as the game does, that each path enters
//          the slow-motion zone before it crosses the head's plane; that every enemy stands (and lands, after a
//          drop) wholly inside the game camera's portrait view; the loader's bounds of every number and count (of the
//          level files, the pack, the settings, the set pieces and the enemy weapons, read as the game reads them); and
//          that one finger lives through every stage: a lean over time that no bullet touches, within the reach
//          of a press in the middle third of the screen, with a fair margin (a line per stage: the leans it
//          needs, its tightest miss in degrees and seconds, the press).
//          Each problem names file, level, stage, enemy and shot. A file's problems print as one line, its first
//          and how many more; `check --all` prints every one.
//   fmt    applies the authoring rule for Angle (ShootData::OnAngleChanged) to those files and rewrites them in
//          the tool's layout.
// It reads the content directory of Resources. It lives with the enemies because it builds paths with
// TrajectoryUtil, which sits above the level records.
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/JsonReader.h"
#include "game/data/ArenaCamera.h"
#include "game/enemies/dodge/StageSolver.h"

namespace qs {

class LevelsTool {
public:
    // Exit codes: 0 all good, 1 problems found (or files that could not be read or written), 2 usage.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // The game loops back to level 12 after a table's last level, so a table needs at least that many.
    static constexpr int MinLevelsPerTable = 12;

    // Where the shots are built from and aimed at, as the game scene places things: the player stands at the
    // origin facing +z and leans about its body pivot; an enemy stands at its To, turned toward the head, with
    // its weapon's muzzle at muzzleOffset in its own frame. Every lean from -90 to 90 in leanStep steps is tried,
    // since the zone is centred on the head where it is when the shot leaves.
    struct Geometry {
        // Measured on the shipped models: the player's pelvis and head, an enemy's gun muzzle.
        Vec3 bodyPivot{0, 0.8f, 0};
        Vec3 headOffset{0, 0.8f, 0};
        Vec3 muzzleOffset{0.11f, 1.27f, 0.88f};
        int leanStep = 10;
        // The camera as the game scene places it, on the portrait reference screen, and the box an enemy's body
        // fills about its feet (the shipped models with their weapons): it must be inside the view where the
        // enemy stands.
        CameraParams camera = ArenaCamera::Params();
        float enemyHeight = 1.8f;
        float enemyHalfWidth = 0.45f;
        // The finger: the screen it moves on, its speed and where a fair press may go (the lean per pixel is
        // worked out from the camera).
        dodge::PressRules press;
    };

    struct Report {
        struct Problem {
            std::string file;  // the asset it belongs to ("LevelMaster_A"), by which problems are grouped
            std::string text;  // the whole message, naming the file
        };
        std::vector<Problem> problems;
        std::vector<std::string> summary;  // what was checked, one line per file
        std::vector<std::string> stages;   // the dodge of every stage, one line each

        // The problems as printed: one line per file that has any (its first problem, then how many more), or
        // with all, every problem on a line of its own.
        std::vector<std::string> ProblemLines(bool all) const;
    };
    static Report Check(const Geometry& geometry);

    // Rewrites the level files with rounded angles; returns the number of problems (unreadable files).
    static int Format(std::ostream& out, std::ostream& err);

    // The layout of the level files: a value on one line when it fits in 110 columns (with room for a comma),
    // otherwise one member per line, indented by two.
    static std::string Layout(const nlohmann::ordered_json& value);
};

}  // namespace qs
