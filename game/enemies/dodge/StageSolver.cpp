/*
 * Decides whether one finger press can carry the player through a stage, and reports why not when
 * it cannot. SolveStage tries fair presses from the centre outward; for each, BestHold runs
 * PlanForPress at several timing slacks, and PlanForPress builds the shots, their timeline and a
 * lean plan. If no fair press survives, the centre press supplies the fatal shots and the whole
 * width is searched without slack.
 */
#include "game/enemies/dodge/StageSolver.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qs::dodge {

PlanLimits PressRules::LimitsFor(float pressX, int startLean) const {
    const float perPixel = degreesPerPixel * sensitivity;
    PlanLimits limits;
    limits.startLean = startLean;
    // Rounding inward keeps every allowed lean within the finger's travel on screen. With the
    // defaults, a press at 540 has 56.7 degrees each way and gets -56..56, while one at 360 gets
    // -37..75.
    limits.lowest = std::max(-MaxLean, int(std::ceil(float(startLean) - pressX * perPixel)));
    limits.highest = std::min(MaxLean, int(std::floor(float(startLean) + (screenWidth - pressX) * perPixel)));
    limits.maxStep = maxStep;
    return limits;
}

PressPlan PlanForPress(const StageData& stage, const ShotRules& rules, const Body& body, const PlanLimits& limits) {
    PressPlan out;
    bool autoAimed = false;
    // Auto-aimed shots go where the player is when they leave, which is what the plan decides: plan with the
    // last plan's leans until they agree (a few rounds at most).
    for (int round = 0; round < 3; ++round) {
        // A copy, because `leanAt` reads it while out.plan is about to be replaced. It is empty in
        // the first round, so every shot then sees the starting lean.
        const std::vector<int> leans = out.plan.leans;
        auto leanAt = [&](float t) {
            if (leans.empty()) return limits.startLean;
            // Times past the plan's end use its last lean.
            const size_t f = size_t(std::clamp(int(std::lround(t / FrameStep)), 0, int(leans.size()) - 1));
            return leans[f];
        };
        out.shots = PlanStageShots(stage, rules, body, leanAt);
        // Add accumulates, so each round needs an empty timeline. The id passed below is the
        // shot's index, which lets SolveStage turn a frame's sources back into shots.
        out.timeline = {};
        for (size_t i = 0; i < out.shots.size(); ++i) {
            out.timeline.Add(out.shots[i].flight, body, int(i));
            autoAimed = autoAimed || out.shots[i].autoAim;
        }
        Plan next = PlanLeans(out.timeline, limits);
        const bool same = next.leans == out.plan.leans;
        out.plan = std::move(next);
        // Without auto-aimed shots the first plan stands, and a plan that does not survive has no
        // leans for another round to follow.
        if (!autoAimed || same || !out.plan.survives) break;
    }
    return out;
}

StageVerdict SolveStage(const StageData& stage, const ShotRules& rules, const Body& body, const PressRules& press) {
    StageVerdict verdict;
    // Presses from the centre outward, in steps of a twentieth of the screen.
    auto presses = [&](float left, float right) {
        std::vector<float> xs;
        const float centre = press.screenWidth * 0.5f, step = press.screenWidth / 20.f;
        // The half pixel of tolerance keeps rounding from losing a press on the edge. At width
        // 1080 the fair third gives 540, 486, 594, 432, 648, 378 and 702. The width must be above
        // zero for `d` to advance.
        for (float d = 0; centre - d >= left - 0.5f || centre + d <= right + 0.5f; d += step) {
            if (centre - d >= left - 0.5f) xs.push_back(centre - d);
            if (d > 0 && centre + d <= right + 0.5f) xs.push_back(centre + d);
        }
        return xs;
    };
    const float w = press.screenWidth;
    // The fair press with the most comfortable plan, from the centre outward.
    std::optional<PressPlan> best;
    float bestX = 0;
    for (float x : presses(w * press.fairLeft, w * press.fairRight)) {
        // When no slack survives, BestHold returns a default PressPlan, whose plan does not
        // survive either, so the press is skipped.
        PressPlan p = BestHold([&](int hold) {
            PlanLimits limits = press.LimitsFor(x);
            limits.holdFrames = hold;
            PressPlan candidate = PlanForPress(stage, rules, body, limits);
            candidate.holdFrames = hold;
            return candidate;
        });
        if (!p.plan.survives) continue;
        // Slack outranks margin: 12 frames with a 4 degree miss beat 6 frames with 9. Equal
        // results keep the earlier press, which is nearer the centre.
        const bool better = !best || p.holdFrames > best->holdFrames ||
                            (p.holdFrames == best->holdFrames && p.plan.marginDegrees > best->plan.marginDegrees);
        if (better) {
            best = std::move(p);
            bestX = x;
        }
        // No later press can have more slack than the first of HoldSteps, so a comfortable miss
        // there ends the search. `best` is set by now, since the first survivor is always taken.
        if (best->holdFrames == HoldSteps[0] && best->plan.marginDegrees >= ComfortableMargin) break;
    }
    if (best) {
        verdict.survivable = true;
        verdict.pressX = bestX;
        verdict.holdSeconds = float(best->holdFrames) * FrameStep;
        const int tight = best->plan.tightestFrame;
        // The tightest frame is -1 when no hurting bullet touches any lean, and tightShots then
        // stays empty.
        if (tight >= 0 && size_t(tight) < best->timeline.sources.size())
            verdict.tightShots = best->timeline.sources[size_t(tight)];
        std::sort(verdict.tightShots.begin(), verdict.tightShots.end());
        verdict.tightShots.erase(std::unique(verdict.tightShots.begin(), verdict.tightShots.end()),
                                 verdict.tightShots.end());
        verdict.plan = std::move(best->plan);
        verdict.shots = std::move(best->shots);
        return verdict;
    }
    // Not with a fair press: name what touches every lean in reach at the first frame the centre press cannot
    // pass, then see whether a press elsewhere would do.
    PressPlan p = PlanForPress(stage, rules, body, press.LimitsFor(w * 0.5f));
    verdict.pressX = w * 0.5f;
    verdict.plan = p.plan;
    verdict.shots = p.shots;
    // This plan was made without hold frames, so its danger is the timeline's own hits and the
    // dead frame indexes `sources` directly.
    const int dead = p.plan.deadFrame;
    verdict.fatalSeconds = float(dead) * FrameStep;
    if (dead >= 0 && size_t(dead) < p.timeline.sources.size()) {
        verdict.fatalShots = p.timeline.sources[size_t(dead)];
        std::sort(verdict.fatalShots.begin(), verdict.fatalShots.end());
        verdict.fatalShots.erase(std::unique(verdict.fatalShots.begin(), verdict.fatalShots.end()),
                                 verdict.fatalShots.end());
    }
    // Takes the first surviving press, hence the one nearest the centre, without comparing
    // margins. `survivable` stays false.
    for (float x : presses(0, w)) {
        PressPlan wide = PlanForPress(stage, rules, body, press.LimitsFor(x));
        if (!wide.plan.survives) continue;
        verdict.needsWidePress = true;
        verdict.pressX = x;
        verdict.plan = std::move(wide.plan);
        // The fatal indices still fit these shots, because the stage yields the same shots in the
        // same order whatever the leans.
        verdict.shots = std::move(wide.shots);
        break;
    }
    return verdict;
}

}  // namespace qs::dodge
