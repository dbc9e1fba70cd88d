/*
 * Validates the level tables and bonus levels, and rewrites them in one fixed layout, as the
 * console commands check and fmt. A check first loads the settings and rules that later steps
 * read, then walks each file down to its stages, enemies and shots, and gathers problems, stage
 * verdicts and summaries in one report that is printed at the end. Each file's text is parsed
 * twice for this: as raw JSON to find unknown field names, and as game records to judge the
 * values. Formatting works on ordered JSON alone, so fields keep their order, and a file is
 * written only when its text would change.
 */
#include "game/enemies/LevelsTool.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include "engine/resources/Resources.h"
#include "game/data/GameSettings.h"
#include "game/data/LevelData.h"
#include "game/enemies/EnemyWeaponData.h"
#include "game/enemies/TrajectoryUtil.h"
#include "game/enemies/dodge/StageSolver.h"

namespace qs {

namespace {

using OrderedJson = nlohmann::ordered_json;

// The longest line LayoutAt tries to keep, counting what stands before the value and one place for
// a comma after it. With a prefix of 4, a value of 105 characters stays on one line and one of 106
// is broken up.
constexpr int LayoutWidth = 110;

// Only the table names of the pack: the tool loads each table itself, to report on each separately.
struct PackIndex {
    std::vector<std::string> masters;
};
bool ReadAsset(JsonReader& r, PackIndex& out) { return ReadTableNames(r, out.masters); }

// A level file: a table of levels, or a bonus level (a single level without a number).
struct LevelFile {
    std::string name;
    bool isBonus = false;
};

// The place a problem is reported for. The numbers count from 1, and Text leaves out those that
// are 0, so a bonus level's second stage reads "file: stage 2". Each step down copies the Where
// and fills in one more number, which keeps the caller's place unchanged.
struct Where {
    std::string file;
    int level = 0;  // 0 for a bonus level
    int stage = 0, enemy = 0, shot = 0;

    // "file: level 3, stage 2, enemy 1, shot 4", or just "file".
    std::string Text() const {
        std::string parts;
        auto add = [&](const char* what, int n) {
            if (n > 0) parts += (parts.empty() ? "" : ", ") + std::string(what) + " " + std::to_string(n);
        };
        add("level", level);
        add("stage", stage);
        add("enemy", enemy);
        add("shot", shot);
        return parts.empty() ? file : file + ": " + parts;
    }
};

// The numbers joined by commas: -90 and 0 give "-90, 0", and an empty list gives an empty text.
std::string List(const std::vector<int>& values) {
    std::string s;
    for (int v : values) s += (s.empty() ? "" : ", ") + std::to_string(v);
    return s;
}

// The text of a level file, or a line that says why there is none.
std::optional<std::string> ReadFile(const std::string& path, std::string& problem) {
    auto text = Resources::ReadTextFile(path);
    if (!text) problem = path + ": cannot read the file (" + text.error + ")";
    return std::move(text.value);
}

// Stream formatting drops trailing zeros: 0.5 prints as "0.5", where std::to_string would give
// "0.500000".
std::string Num(float v) {
    std::ostringstream ss;
    ss << v;
    return ss.str();
}

// A part of the screen, to two places.
std::string Fraction(float v) {
    // Also used for seconds. The rounding can hide why a value was refused: 1.004 is beyond the
    // screen's edge but prints as "1.00".
    std::ostringstream ss;
    ss << std::fixed << std::setprecision(2) << v;
    return ss.str();
}

// The one list of files that both check and fmt work through: the pack's tables in their order,
// then the two bonus levels. When the pack cannot be loaded, files stays as it was and only errors
// can tell why.
bool ReadLevelFiles(std::vector<LevelFile>& files, std::vector<std::string>& errors) {
    PackIndex pack;
    if (!Resources::LoadInto(LevelMasterPack::ResourceName, pack, errors)) return false;
    for (auto& name : pack.masters) files.push_back({name, false});
    files.push_back({BonusLevelMaster::NormalResourceName, true});
    files.push_back({BonusLevelMaster::HardResourceName, true});
    return true;
}

// One pass over all content. The settings, shot rules and press rules are members that Run fills
// before it visits the first level file; the checks below read them without testing whether they
// were set.
class Checker {
public:
    // The geometry is copied, but the report is held by reference and must outlive the checker.
    Checker(const LevelsTool::Geometry& g, LevelsTool::Report& report) : g_(g), report_(report) {}

    void Run() {
        LoadSettings();
        shotRules_ = dodge::ShotRules::FromContent();
        // DegreesPerPixel reads the screen width from press_ and falls back on its
        // degreesPerPixel, so press_ has to be filled before the call on the next line.
        press_ = g_.press;
        press_.degreesPerPixel = DegreesPerPixel();
        CheckBackgrounds();
        CheckWeapons();
        std::vector<LevelFile> files;
        std::vector<std::string> errors;
        // Without the list there is no level to visit, so the run ends here. Problems already
        // found in the settings, backgrounds and weapons stay in the report.
        if (!ReadLevelFiles(files, errors)) {
            AddAll(LevelMasterPack::ResourceName, errors);
            return;
        }
        // The bonus levels are in the list whenever the pack loads, so the list is never empty;
        // only a separate count of tables shows that the pack named none.
        int tables = 0;
        for (auto& f : files) {
            if (!f.isBonus) ++tables;
            CheckFile(f);
        }
        if (tables == 0)
            Add(LevelMasterPack::ResourceName,
                std::string(LevelMasterPack::ResourceName) + ": the pack holds no level table");
    }

private:
    void Problem(const Where& w, const std::string& what) { Add(w.file, w.Text() + ": " + what); }
    // The file is kept apart from the text because ProblemLines groups by it. The text must
    // therefore name its place by itself.
    void Add(const std::string& file, std::string text) { report_.problems.push_back({file, std::move(text)}); }
    void AddAll(const std::string& file, const std::vector<std::string>& errors) {
        for (auto& e : errors) Add(file, e);
    }

    void LoadSettings() {
        std::vector<std::string> errors;
        GameSettings settings;
        if (!Resources::LoadInto(GameSettings::ResourceName, settings, errors)) {
            AddAll(GameSettings::ResourceName, errors);
            // A fresh object, so that nothing a failed load may have left behind gets into the
            // path checks.
            settings = GameSettings{};  // check the paths with the game's fallbacks
        }
        settings_ = settings;
    }

    // The shots' speeds come from the enemy weapons: a file the game refuses would leave the check on fallbacks.
    void CheckWeapons() {
        // The loaded weapons are thrown away; the load is done only for the errors it reports.
        std::vector<std::string> errors;
        EnemyWeaponMasterData weapons;
        if (!Resources::LoadInto(EnemyWeaponMasterData::ResourceName, weapons, errors))
            AddAll(EnemyWeaponMasterData::ResourceName, errors);
    }

    // Compares the asset with the shape and colour names the code knows. Fewer entries than names
    // is a problem, while extra entries pass.
    void CheckBackgrounds() {
        std::vector<std::string> errors;
        BackgroundMaster master;
        if (!Resources::LoadInto(BackgroundMaster::ResourceName, master, errors)) {
            AddAll(BackgroundMaster::ResourceName, errors);
            return;
        }
        std::string file = BackgroundMaster::ResourceName;
        size_t shapes = BackgroundShapeNames().size(), colors = BackgroundColorNames().size();
        if (master.Shapes.size() < shapes)
            Add(file, file + ": " + std::to_string(master.Shapes.size()) + " set pieces, one per shape (" +
                          std::to_string(shapes) + ") is needed");
        if (master.Colors.size() < colors)
            Add(file, file + ": " + std::to_string(master.Colors.size()) + " colour schemes, one per colour (" +
                          std::to_string(colors) + ") is needed");
        // Both limits are needed: a piece past the known shapes has no name to report, and a
        // missing piece was counted above. With 5 pieces and 4 shapes, only indexes 0 to 3 are
        // looked at.
        for (size_t i = 0; i < master.Shapes.size() && i < shapes; ++i) {
            bool floor = false;
            for (auto& p : master.Shapes[i].Parts) floor = floor || p.Name == "Floor";
            if (!floor)
                Add(file, file + ": the set piece " + BackgroundShapeNames()[i].first + " has no part named \"Floor\"");
        }
    }

    // Takes one file from text to findings. A file that cannot be read, parsed or turned into
    // records gives its errors and no summary line, and the run goes on with the next file.
    void CheckFile(const LevelFile& f) {
        std::string problem;
        std::vector<std::string> errors;
        std::optional<std::string> read = ReadFile(Resources::PathOf(f.name), problem);
        if (!read) {
            Add(f.name, problem);
            return;
        }
        const std::string& text = *read;
        // The raw tree is kept beside the records because a record no longer shows which keys
        // stood in the file.
        Json raw = JsonText::Parse(text, &problem);
        if (raw.is_discarded()) {
            Add(f.name, Resources::PathOf(f.name) + ": " + problem);
            return;
        }
        if (f.isBonus) {
            BonusLevelMaster bonus;
            if (!ReadJsonText(text, Resources::PathOf(f.name), bonus, errors)) {
                AddAll(f.name, errors);
                return;
            }
            CheckFields({f.name}, raw, {"BonusLevel"});
            if (raw.contains("BonusLevel")) CheckLevelFields({f.name}, raw["BonusLevel"]);
            // Cleared for each file, so that its summary line does not include the files before
            // it.
            counts_ = {};
            CheckLevel({f.name}, bonus.BonusLevel);
            report_.summary.push_back(f.name + ": bonus level, " + Counts());
            return;
        }
        LevelMaster master;
        if (!ReadJsonText(text, Resources::PathOf(f.name), master, errors)) {
            AddAll(f.name, errors);
            return;
        }
        CheckFields({f.name}, raw, {"levels"});
        // A short table is reported, but its levels are still checked below.
        if (master.LevelNum() < LevelsTool::MinLevelsPerTable)
            Add(f.name, f.name + ": the table has " + std::to_string(master.LevelNum()) + " levels; at least " +
                            std::to_string(LevelsTool::MinLevelsPerTable) +
                            " are needed (the game goes on at level 12 after the last)");
        counts_ = {};
        // GetLevel and the report count levels from 1, the raw array from 0: level 3 is
        // raw["levels"][2]. The field check and the value check speak of the same level only while
        // both hold the levels in the same order.
        for (int l = 1; l <= master.LevelNum(); ++l) {
            Where w{f.name, l};
            CheckLevelFields(w, raw["levels"][size_t(l - 1)]);
            CheckLevel(w, *master.GetLevel(l));
        }
        report_.summary.push_back(f.name + ": " + std::to_string(master.LevelNum()) + " levels, " + Counts());
    }

    // Field names the records do not know are most likely typos, which would silently give the default.
    void CheckFields(const Where& w, const Json& object, const std::set<std::string>& known) {
        // A value of another kind has no field names to compare and passes here without a word.
        if (!object.is_object()) return;
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!known.count(it.key())) Problem(w, "unknown field \"" + it.key() + "\"");
    }
    // Walks the raw JSON of one level and compares the keys at each depth with the known ones.
    // Where an expected array is missing, only that branch is skipped; its sisters are still
    // visited.
    void CheckLevelFields(Where w, const Json& level) {
        // A field added to the level, stage, enemy or shot records must be added to these sets
        // too, or check reports each use of it as unknown.
        static const std::set<std::string> levelFields{"BackgroundShape", "BackgroundColor", "ClearBonus", "stages"};
        static const std::set<std::string> stageFields{"Enemies"};
        static const std::set<std::string> enemyFields{"Weapon", "Coin",    "ThrowCoin", "From",
                                                       "To",     "RunAway", "shoots"};
        static const std::set<std::string> shotFields{"Time", "Angle", "AutoAim", "Pitch", "Roll"};
        CheckFields(w, level, levelFields);
        if (!level.is_object() || !level.contains("stages") || !level["stages"].is_array()) return;
        for (size_t s = 0; s < level["stages"].size(); ++s) {
            const Json& stage = level["stages"][s];
            Where ws = w;
            ws.stage = int(s) + 1;
            CheckFields(ws, stage, stageFields);
            if (!stage.is_object() || !stage.contains("Enemies") || !stage["Enemies"].is_array()) continue;
            for (size_t e = 0; e < stage["Enemies"].size(); ++e) {
                const Json& enemy = stage["Enemies"][e];
                Where we = ws;
                we.enemy = int(e) + 1;
                CheckFields(we, enemy, enemyFields);
                if (!enemy.is_object() || !enemy.contains("shoots") || !enemy["shoots"].is_array()) continue;
                for (size_t k = 0; k < enemy["shoots"].size(); ++k) {
                    Where wk = we;
                    wk.shot = int(k) + 1;
                    CheckFields(wk, enemy["shoots"][k], shotFields);
                }
            }
        }
    }

    // Judges the values of one level's records and adds to counts_. It serves numbered and bonus
    // levels alike; for a bonus level the Where simply has no level number.
    void CheckLevel(Where w, const LevelData& level) {
        if (level.StageNum() == 0) Problem(w, "has no stage");
        for (int s = 1; s <= level.StageNum(); ++s) {
            Where ws = w;
            ws.stage = s;
            ++counts_.stages;
            const StageData& stage = *level.GetStage(s);
            if (stage.Enemies.empty()) Problem(ws, "has no enemy");
            for (size_t e = 0; e < stage.Enemies.size(); ++e) {
                Where we = ws;
                we.enemy = int(e) + 1;
                CheckEnemy(we, stage.Enemies[e]);
            }
            // A stage without enemies has been reported above and has nothing to dodge, so it also
            // gets no verdict line.
            if (!stage.Enemies.empty()) CheckDodge(ws, stage);
        }
    }

    // The enemy and shot of a planned shot (a machine gun's burst is named by the enemy alone); -1: the stage.
    static Where ShotWhere(const Where& w, const StageData& stage, const dodge::StageVerdict& v, int index) {
        // Turns an index into the verdict's shots into a place in the level file. The solver
        // counts from 0 and the report from 1, so enemy 0 with shot 2 becomes "enemy 1, shot 3".
        Where ws = w;
        if (index < 0) return ws;
        const dodge::PlannedShot& shot = v.shots[size_t(index)];
        ws.enemy = shot.enemy + 1;
        // For a rapid weapon the planned shot is one of the burst, not an entry of the file's
        // shoots, so its number would point at the wrong entry. BurstLabel puts it in the text
        // instead.
        if (!EnemyWeaponTypeExtensions::isRapidShoot(stage.Enemies[size_t(shot.enemy)].Weapon)) ws.shot = shot.shot + 1;
        return ws;
    }
    // Unlike ShotWhere this takes no -1: the index must be a real shot, and callers test it first.
    // The label ends with a space so that it can stand directly before a message.
    static std::string BurstLabel(const StageData& stage, const dodge::StageVerdict& v, int index) {
        const dodge::PlannedShot& shot = v.shots[size_t(index)];
        return EnemyWeaponTypeExtensions::isRapidShoot(stage.Enemies[size_t(shot.enemy)].Weapon)
                   ? "(burst shot " + std::to_string(shot.shot + 1) + ") "
                   : "";
    }

    // Lean per reference pixel of finger motion: the dodge turns 45 degrees per world unit at the head's depth.
    float DegreesPerPixel() const {
        // Projects two points one world unit apart, centred on the head, and takes their distance
        // as a share of the screen's width. If they span 0.25 of 1080 pixels, a unit is 270 pixels
        // and a pixel turns 45 / 270, about 0.17 degrees.
        const Vec3 head = g_.bodyPivot + g_.headOffset;
        const float across = Projection::WorldToViewport(g_.camera, head + Vec3(0.5f, 0, 0)).x -
                             Projection::WorldToViewport(g_.camera, head - Vec3(0.5f, 0, 0)).x;
        const float pixelsPerUnit = std::abs(across) * press_.screenWidth;
        // A camera that sees the two points at the same x gives 0 pixels; the configured value
        // then stays, which avoids a division by zero.
        return pixelsPerUnit > 0 ? 45.f / pixelsPerUnit : press_.degreesPerPixel;
    }

    // Whether one finger lives through the stage: some lean over time, within the reach of a press in the middle
    // third of the screen, that no bullet touches.
    void CheckDodge(const Where& w, const StageData& stage) {
        // Hands the stage to the solver and turns the verdict into report lines. A stage that is
        // lost gives at least one problem, one that is only just survivable gives problems for its
        // tight shots, and either way exactly one verdict line is added.
        dodge::Body body;
        body.pivot = g_.bodyPivot;
        body.headHeight = g_.headOffset.y;
        const dodge::StageVerdict v = dodge::SolveStage(stage, shotRules_, body, press_);
        const std::string where = w.Text() + ": ";
        const std::string press = "a press at " + Fraction(v.pressX / press_.screenWidth) + " of the width";
        if (v.survivable) {
            // A margin above MaxLean is printed as "-" instead of a number of degrees.
            std::string line = where + "survivable, leans " + std::to_string(v.plan.lowest) + ".." +
                               std::to_string(v.plan.highest) + ", miss " +
                               (v.plan.marginDegrees > dodge::MaxLean ? std::string("-")
                                                                      : std::to_string(v.plan.marginDegrees) + " deg") +
                               " " + Fraction(v.holdSeconds) + " s, press " + Fraction(v.pressX / press_.screenWidth);
            if (v.plan.coins > 0) line += ", " + std::to_string(v.plan.coins) + " coins caught";
            report_.stages.push_back(line);
            // Counted before the fairness test, so a stage that is too tight is both a survivable
            // one in the summary and a problem in the report.
            ++counts_.survivable;
            // A plan that only a hair's breadth or a frame-perfect swing lives through is not fair to a thumb.
            if (v.holdSeconds + 1e-4f < press_.fairSlack || v.plan.marginDegrees < press_.fairMargin) {
                // Copied because the list may get an entry of its own. If the solver names no
                // tight shot, the -1 makes the loop run once and report the stage as a whole. In
                // the test above, the added 1e-4 keeps a hold that equals the limit from failing
                // through float rounding.
                std::vector<int> tight = v.tightShots;
                if (tight.empty()) tight.push_back(-1);
                for (int i : tight) {
                    Where ws = ShotWhere(w, stage, v, i);
                    Problem(ws, (i < 0 ? std::string() : BurstLabel(stage, v, i)) +
                                    "the dodge is too tight: the best lean misses by " +
                                    std::to_string(v.plan.marginDegrees) + " deg with " + Fraction(v.holdSeconds) +
                                    " s to spare (a fair stage leaves " + std::to_string(press_.fairMargin) +
                                    " deg and " + Fraction(press_.fairSlack) + " s)");
                }
            }
            return;
        }
        // Each fatal shot becomes its own problem, but the time is the same for all of them, as
        // the verdict holds only one.
        for (int i : v.fatalShots) {
            const Where ws = ShotWhere(w, stage, v, i);
            const float at = v.fatalSeconds;
            Problem(ws, BurstLabel(stage, v, i) +
                            (v.needsWidePress ? "the dodge needs " + press + ", outside the middle third of the screen"
                                              : "no lean within the finger's reach lives through this shot") +
                            " (every lean in reach of a press at the centre is touched " + Fraction(at) +
                            " s after the dodge starts)");
        }
        // Without this a lost stage for which the solver names no shot would show up only in the
        // verdict lines, and check could still end with "no problems".
        if (v.fatalShots.empty())
            Problem(w, v.needsWidePress ? "the dodge needs " + press + ", outside the middle third of the screen"
                                        : "no lean within the finger's reach lives through the stage");
        report_.stages.push_back(where + (v.needsWidePress ? "needs " + press : std::string("not survivable")));
    }

    // The enemy's body at a place on the ground must be inside the camera's view: a player cannot dodge or shoot
    // what is off the screen.
    void CheckInView(const Where& w, const char* what, const Vec3& place) {
        // The body is taken as an upright rectangle that faces the camera: its width runs along
        // the camera's right, its height along world up from the given place. Its four corners are
        // projected, and their smallest and largest screen positions are compared with the view.
        const Vec3 right = g_.camera.rotation * Vec3(1, 0, 0);
        // The lower bounds start at the largest float and the upper ones at its negative, so the
        // first corner replaces them all.
        float left = std::numeric_limits<float>::max(), bottom = left, rightmost = -left, top = -left;
        bool behind = false;
        for (float up : {0.f, g_.enemyHeight})
            for (float side : {-g_.enemyHalfWidth, g_.enemyHalfWidth}) {
                const Vec3 v = Projection::WorldToViewport(g_.camera, place + Vec3(0, up, 0) + right * side);
                // One corner at or before the near plane is enough. Its screen position means
                // nothing then, so the message leaves the spans out.
                behind = behind || v.z <= g_.camera.nearClip;
                left = std::min(left, v.x);
                rightmost = std::max(rightmost, v.x);
                bottom = std::min(bottom, v.y);
                top = std::max(top, v.y);
            }
        // The whole body must fit and the edges count as inside: a span of 0 to 0.2 passes, one of
        // -0.02 to 0.2 is reported.
        if (!behind && left >= 0 && rightmost <= 1 && bottom >= 0 && top <= 1) return;
        Problem(w, std::string(what) + " [" + Num(place.x) + ", " + Num(place.y) + ", " + Num(place.z) +
                       "] is not wholly inside the camera's view" +
                       (behind ? " (behind the camera)"
                               : " (the body spans " + Fraction(left) + " to " + Fraction(rightmost) + " across and " +
                                     Fraction(bottom) + " to " + Fraction(top) + " up the screen, of 0 to 1)"));
    }

    // Checks where the enemy stands, then the shots as written in the file, then the paths those
    // shots take. The order matters at the end: a rapid weapon's written shots are still checked
    // for angle and time, though the game fires others.
    void CheckEnemy(const Where& w, const EnemyData& enemy) {
        ++counts_.enemies;
        // Runners enter from outside the view on purpose; where they stop, and where a dropped enemy lands, counts.
        CheckInView(w, "the standing place", enemy.To);
        // A start above the ground means the enemy drops straight down, so it lands at the same x
        // and z: from (2, 5, 7) it is checked at (2, 0, 7).
        if (enemy.From.y > 0) CheckInView(w, "the landing place", Vec3(enemy.From.x, 0, enemy.From.z));
        // Ends here because the burst further down is built from the first and last shot, which an
        // empty list does not have.
        if (enemy.shoots.empty()) {
            Problem(w, "has no shot");
            return;
        }
        for (size_t k = 0; k < enemy.shoots.size(); ++k) {
            const ShootData& s = enemy.shoots[k];
            Where wk = w;
            wk.shot = int(k) + 1;
            ++counts_.shots;
            // The remainder keeps the sign in C++, so the test against 0 also works for negative
            // angles: -15 % 10 is -5, and -20 % 10 is 0.
            if (s.Angle % 10 != 0)
                Problem(wk, "Angle " + std::to_string(s.Angle) + " is not a multiple of 10 (fmt makes it " +
                                std::to_string(ShootData::RoundAngle(s.Angle)) + ")");
            if (s.Time < 0) Problem(wk, "Time " + Num(s.Time) + " is negative");
            // Two shots at the same time pass; only a step back in time is a problem.
            if (k > 0 && s.Time < enemy.shoots[k - 1].Time)
                Problem(wk,
                        "Time " + Num(s.Time) + " comes before the previous shot's " + Num(enemy.shoots[k - 1].Time));
        }
        if (EnemyWeaponTypeExtensions::isRapidShoot(enemy.Weapon)) {
            // The game fires the burst built from the first and the last shot, not the authored shots.
            EnemyData burst = GetRapidShootEnemyData(enemy, settings_.enemyRapidShootAngle);
            for (size_t k = 0; k < burst.shoots.size(); ++k) {
                std::string label = "(burst shot " + std::to_string(k + 1) + " of " +
                                    std::to_string(burst.shoots.size()) + ", angle " +
                                    std::to_string(burst.shoots[k].Angle) + ")";
                // The Where stays at the enemy, since a burst shot has no entry in the file; the
                // label names it by number and angle.
                CheckPath(w, enemy.To, burst.shoots[k], label);
            }
            return;
        }
        for (size_t k = 0; k < enemy.shoots.size(); ++k) {
            Where wk = w;
            wk.shot = int(k) + 1;
            CheckPath(wk, enemy.To, enemy.shoots[k], "");
        }
    }

    // Builds the shot's path as the enemy weapon does, for every lean the player may have when it leaves, and
    // cuts it as the bullet does. The bullet's dodge window is its slow part; a path whose slow part is missing
    // (or starts outside the zone, right at the plane) would fly past without a dodge window or a report.
    void CheckPath(const Where& w, const Vec3& enemyPos, const ShootData& shot, const std::string& label) {
        // The radius of the slow-motion zone around the head, used both to cut the path and to
        // judge the cut.
        const float r = settings_.slowMotionDistance;
        std::vector<int> crossesFirst, startsInside;
        auto path = TrajectoryUtil::CreatePath(true);
        // A step of 0 or less would keep the loop below from ending. With 10 it tries 19 leans,
        // from -90 to 90.
        int step = g_.leanStep > 0 ? g_.leanStep : 10;
        for (int lean = -90; lean <= 90; lean += step) {
            // A positive lean is a negative turn about z. The head's offset turns with the body,
            // so each lean puts the head, and with it the aim, at another place.
            Quat body = Math::Euler(0, 0, float(-lean));
            Vec3 head = g_.bodyPivot + body * g_.headOffset;
            // An auto-aimed shot goes to the head wherever the lean has put it; any other goes to
            // a point turned away from it by the shot's angle.
            Vec3 aim = shot.AutoAim ? head : TrajectoryUtil::GetRotatePos(head, body, g_.headOffset, float(shot.Angle));
            Vec3 toHead = head - enemyPos;
            // The height is dropped so that the enemy turns only about the upright axis; otherwise
            // a higher or lower head would tilt it and shift the muzzle.
            toHead.y = 0;
            // An enemy right below or above the head leaves no direction to look in, so it keeps
            // its unturned facing.
            Quat facing = glm::length(toHead) > 1e-4f ? Math::LookRotation(toHead) : Math::Identity;
            Vec3 muzzle = enemyPos + facing * g_.muzzleOffset;
            TrajectoryUtil::BuildPath(muzzle, aim, shot.Pitch, shot.Roll, path, true);
            auto split = TrajectoryUtil::SplitPath(path, head, r);
            ++counts_.paths;
            // The order of the two tests matters: approachEnd is used as an index only once a slow
            // part is known to exist. A slow part whose first point lies outside the zone counts
            // as crossing the plane first.
            if (!split.HasSlowPart() || glm::length(path[split.approachEnd] - head) > r) {
                crossesFirst.push_back(lean);
            } else if (split.approachEnd == 0) {
                // The slow part begins with the path's first point, so the bullet has no approach
                // at all.
                startsInside.push_back(lean);
            }
        }
        // The leans are gathered first, so a shot gives at most one problem of each kind with a
        // list of leans, and not one for each lean.
        std::string prefix = label.empty() ? "" : label + " ";
        if (!crossesFirst.empty())
            Problem(w, prefix + "the path crosses the head's plane before it enters the slow-motion zone (leans " +
                           List(crossesFirst) + ")");
        if (!startsInside.empty())
            Problem(w, prefix + "the path starts inside the slow-motion zone: the enemy stands within " + Num(r) +
                           " of the head (leans " + List(startsInside) + ")");
    }

    std::string Counts() const {
        return std::to_string(counts_.stages) + " stages, " + std::to_string(counts_.enemies) + " enemies, " +
               std::to_string(counts_.shots) + " shots, " + std::to_string(counts_.paths) + " paths built, " +
               std::to_string(counts_.survivable) + " stages survivable with one press in the middle third";
    }

    // Totals for the file being checked. Paths grow much faster than shots: each shot, or each
    // burst shot of a rapid weapon, adds one for every lean tried, 19 at a step of 10.
    struct Counts_ {
        int stages = 0, enemies = 0, shots = 0, paths = 0, survivable = 0;
    };

    LevelsTool::Geometry g_;
    LevelsTool::Report& report_;
    GameSettings settings_;
    dodge::ShotRules shotRules_;
    dodge::PressRules press_;
    Counts_ counts_;
};

// ---- fmt ---------------------------------------------------------------------------------------------------

std::string Inline(const OrderedJson& v) {
    // Writes a value on a single line with a space after each comma and colon, calling itself for
    // nested values: {"Time": 1, "Angle": 20}. Empty objects and arrays come out as {} and [].
    if (v.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            // The key goes through dump as well, which adds the quotes and escapes special
            // characters in it.
            s += (first ? "" : ", ") + OrderedJson(it.key()).dump() + ": " + Inline(it.value());
            first = false;
        }
        return s + "}";
    }
    if (v.is_array()) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + Inline(v[i]);
        return s + "]";
    }
    return v.dump();
}

// Keeps a value on one line if it fits and otherwise gives each member its own line, deciding
// again for each of them. The indent is that of the line the value starts on; the prefix is how
// many columns of it are already taken. For a top-level "levels" key the prefix is 2 + 8 + 2 = 12.
std::string LayoutAt(const OrderedJson& v, int indent, int prefix) {
    std::string s = Inline(v);
    // Plain values and empty containers cannot be split, so they may run past the width.
    if (!v.is_structured() || v.empty() || prefix + int(s.size()) + 1 <= LayoutWidth) return s;
    std::string pad(size_t(indent + 2), ' ');
    std::string out = v.is_object() ? "{\n" : "[\n";
    bool first = true;
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            std::string key = OrderedJson(it.key()).dump();
            out += (first ? "" : ",\n") + pad + key + ": " +
                   LayoutAt(it.value(), indent + 2, int(pad.size() + key.size()) + 2);
            first = false;
        }
    } else {
        for (auto& item : v) {
            out += (first ? "" : ",\n") + pad + LayoutAt(item, indent + 2, int(pad.size()));
            first = false;
        }
    }
    // The closing bracket lines up with the line that opened the value, not with its members.
    return out + "\n" + std::string(size_t(indent), ' ') + (v.is_object() ? "}" : "]");
}

// Rounds every Angle of a level; returns the changes as lines.
void RoundLevelAngles(OrderedJson& level, Where w, std::vector<std::string>& changes) {
    if (!level.is_object() || !level.contains("stages") || !level["stages"].is_array()) return;
    // References into the tree: the new angles land in the caller's document, which Format then
    // lays out and writes.
    auto& stages = level["stages"];
    for (size_t s = 0; s < stages.size(); ++s) {
        if (!stages[s].is_object() || !stages[s].contains("Enemies") || !stages[s]["Enemies"].is_array()) continue;
        auto& enemies = stages[s]["Enemies"];
        for (size_t e = 0; e < enemies.size(); ++e) {
            if (!enemies[e].is_object() || !enemies[e].contains("shoots") || !enemies[e]["shoots"].is_array()) continue;
            auto& shoots = enemies[e]["shoots"];
            for (size_t k = 0; k < shoots.size(); ++k) {
                if (!shoots[k].is_object() || !shoots[k].contains("Angle") || !shoots[k]["Angle"].is_number()) continue;
                auto& angle = shoots[k]["Angle"];
                // Read as a double because the file may hold a fraction, which an integer read
                // would cut off before the rounding.
                double before = angle.get<double>();
                int32_t after = ShootData::RoundAngle(before);
                // Only a whole number that is already round is left alone. An angle written as
                // 20.0 has the right value but is still replaced by 20 and listed as a change.
                if (angle.is_number_integer() && angle.get<int64_t>() == after) continue;
                Where wk = w;
                wk.stage = int(s) + 1;
                wk.enemy = int(e) + 1;
                wk.shot = int(k) + 1;
                // The line has to be built before the assignment below, as it prints the old
                // value.
                changes.push_back(wk.Text() + ": Angle " + angle.dump() + " -> " + std::to_string(after));
                angle = after;
            }
        }
    }
}

bool WriteFile(const std::string& path, const std::string& text) {
    // The text first goes to a second file beside the target, so that a write that breaks off
    // halfway leaves the old level file whole.
    std::string temp = path + ".tmp";
    {
        // The inner block closes the stream before the rename; some systems refuse to rename a
        // file that is still open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

void Usage(std::ostream& err) {
    err << "usage: quickstep levels check [--all]   validate the level tables and the bonus levels (a line per\n"
           "                                        file with problems: its first and how many more; --all: each)\n"
           "       quickstep levels fmt     round every Angle to a multiple of 10 and rewrite the files\n";
}

}  // namespace

// The result has no newline at its end; Format adds it before it compares and writes.
std::string LevelsTool::Layout(const nlohmann::ordered_json& value) { return LayoutAt(value, 0, 0); }

// Gives each problem its own line, or folds them into one line per file that Debug::Summary makes
// from the file's texts.
std::vector<std::string> LevelsTool::Report::ProblemLines(bool all) const {
    std::vector<std::string> lines;
    if (all) {
        for (auto& p : problems) lines.push_back(p.text);
        return lines;
    }
    // Files in the order their first problem was found.
    std::vector<std::pair<std::string, std::vector<std::string>>> files;
    for (auto& p : problems) {
        auto it = std::find_if(files.begin(), files.end(), [&](auto& f) { return f.first == p.file; });
        // The insert may move the whole vector, so its result is taken as the new iterator; the
        // old one must not be used after it.
        if (it == files.end()) it = files.insert(files.end(), {p.file, {}});
        it->second.push_back(p.text);
    }
    for (auto& [file, texts] : files) lines.push_back(Debug::Summary(texts));
    return lines;
}

// Prints nothing: the findings go back to the caller, so the same check can run with another
// geometry or output.
LevelsTool::Report LevelsTool::Check(const Geometry& geometry) {
    Report report;
    Checker(geometry, report).Run();
    return report;
}

// Treats the files one by one: one that cannot be read or parsed is counted and left alone, and
// the rest are still formatted. The result is the number of problems, with 0 for success.
int LevelsTool::Format(std::ostream& out, std::ostream& err) {
    std::vector<LevelFile> files;
    std::vector<std::string> errors;
    if (!ReadLevelFiles(files, errors)) {
        for (auto& e : errors) err << e << "\n";
        return int(errors.size());
    }
    int problems = 0, rewritten = 0, rounded = 0;
    for (auto& f : files) {
        std::string path = Resources::PathOf(f.name);
        std::string problem;
        std::optional<std::string> read = ReadFile(path, problem);
        if (!read) {
            err << problem << "\n";
            ++problems;
            continue;
        }
        const std::string& text = *read;
        // The ordered type keeps the keys as they stand in the file; the plain one would sort them
        // and reshuffle each level.
        OrderedJson j = JsonText::Parse<OrderedJson>(text, &problem);
        if (j.is_discarded()) {
            err << path << ": " << problem << ", left as it is\n";
            ++problems;
            continue;
        }
        std::vector<std::string> changes;
        if (f.isBonus) {
            if (j.is_object() && j.contains("BonusLevel")) RoundLevelAngles(j["BonusLevel"], {f.name}, changes);
        } else if (j.is_object() && j.contains("levels") && j["levels"].is_array()) {
            for (size_t l = 0; l < j["levels"].size(); ++l)
                RoundLevelAngles(j["levels"][l], {f.name, int(l) + 1}, changes);
        }
        for (auto& c : changes) out << c << "\n";
        rounded += int(changes.size());
        std::string formatted = Layout(j) + "\n";
        // Compares the whole text, final newline included, so a file already in this layout is not
        // written again.
        if (formatted == text) continue;
        if (!WriteFile(path, formatted)) {
            err << path << ": cannot write the file\n";
            ++problems;
            continue;
        }
        ++rewritten;
    }
    out << "levels fmt: " << rounded << (rounded == 1 ? " angle" : " angles") << " rounded, " << rewritten
        << (rewritten == 1 ? " file" : " files") << " rewritten\n";
    return problems;
}

// The exit codes are 0 for success, 1 when problems were found and 2 for wrong arguments.
int LevelsTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The flag counts only as the second word after check; "fmt --all" gets the usage text. Once
    // the size test below has passed there is at least one argument, so args[0] can be read.
    const bool all = args.size() == 2 && args[0] == "check" && args[1] == "--all";
    if (args.size() != 1 && !all) {
        Usage(err);
        return 2;
    }
    if (args[0] == "check") {
        Report report = Check(Geometry{});
        const std::vector<std::string> lines = report.ProblemLines(all);
        for (auto& line : lines) out << line << "\n";
        for (auto& s : report.stages) out << s << "\n";
        for (auto& s : report.summary) out << s << "\n";
        if (report.problems.empty()) {
            out << "levels check: no problems\n";
            return 0;
        }
        out << "levels check: " << report.problems.size() << (report.problems.size() == 1 ? " problem" : " problems");
        // The hint appears only if folding hid something. Seven problems in two files print "7
        // problems in 2 files", but two files with one problem each already show everything.
        if (!all && lines.size() < report.problems.size())
            out << " in " << lines.size() << (lines.size() == 1 ? " file" : " files") << " (--all lists every one)";
        out << "\n";
        return 1;
    }
    // The count is cut down to 1, so that two problems are not taken for the 2 of wrong arguments.
    if (args[0] == "fmt") return Format(out, err) == 0 ? 0 : 1;
    Usage(err);
    return 2;
}

}  // namespace qs
