// Sound definitions read from JSON and rendered to samples: what they sound like in numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Synth.h"
#include "tests/engine/resources/FieldBounds.h"

namespace qs {
namespace {

// Hands back the recipe even when reading has failed, with the problems left in errors. The caller
// decides whether a problem is a failure: ParseOk expects none, while
// BrokenDefinitionsNameTheirField expects at least one.
SoundRecipe Parse(const std::string& text, std::vector<std::string>& errors) {
    SoundRecipe r;
    ReadJsonText(text, "test.json", r, errors);
    return r;
}

// Uses EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
// function that returns a recipe. A test whose definition is wrong therefore runs on with whatever
// was read.
SoundRecipe ParseOk(const std::string& text) {
    std::vector<std::string> errors;
    SoundRecipe r = Parse(text, errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    return r;
}

// Counts sign changes between neighbouring samples in [from, to), with the end clamped to the
// length of pcm. Zero counts as positive, so silence gives 0. A tone crosses twice per cycle: 200
// Hz over a tenth of a second is 20 cycles and so about 40 crossings.
int ZeroCrossings(const std::vector<float>& pcm, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to && i < pcm.size(); ++i) n += (pcm[i - 1] < 0) != (pcm[i] < 0);
    return n;
}

// Sums the squares without dividing by the length, so a longer sound has more energy at the same
// level. The thresholds compared with it fit only the sounds of their own test.
double Energy(const std::vector<float>& pcm) {
    double e = 0;
    for (float s : pcm) e += double(s) * s;
    return e;
}

TEST(Synth, NoteNamesGiveEqualTemperedFrequencies) {
    const struct {
        const char* token;
        float hz;  // 0: no note
    } cases[] = {{"A4", 440.f},     {"A3", 220.f},    {"C4", 261.626f},  {"C#4", 277.183f},
                 {"Db4", 277.183f}, {"B-1", 15.434f}, {"G9", 12543.85f}, {"H4", 0.f},
                 {"C", 0.f},        {"C#", 0.f},      {"4", 0.f},        {"A44", 0.f}};
    // The tolerance is a thousandth of the expected frequency, about 12.5 Hz at G9. Below 1 Hz it
    // stays at 0.001, so a token that is no note must give practically 0.
    for (auto& c : cases) EXPECT_NEAR(Synth::NoteFrequency(c.token), c.hz, 0.001f * std::max(c.hz, 1.f)) << c.token;
}

TEST(Synth, ALayerLastsItsEnvelopeAfterItsDelay) {
    const SoundRecipe r = ParseOk(R"({"layers": [{"delay": 0.1, "attack": 0.01, "decay": 0.09}]})");
    const std::vector<float> pcm = Synth::Render(r);
    // The delay counts towards the length: 0.1 + 0.01 + 0.09 = 0.2 s.
    EXPECT_NEAR(double(pcm.size()) / AudioFormat::SampleRate, 0.2, 0.001);
    // Silent until the delay is over.
    for (size_t i = 0; i < size_t(0.099 * AudioFormat::SampleRate); ++i) ASSERT_EQ(pcm[i], 0.f) << i;
    // Guards against a render that has the right length but is silent all through, which the loop
    // above would accept.
    EXPECT_GT(Energy(pcm), 1.0);
}

TEST(Synth, ASweepRisesInPitchAndPitchScalesIt) {
    const SoundRecipe r = ParseOk(
        R"({"layers": [{"wave": "sine", "freq": 200, "freqEnd": 800, "attack": 0.001, "decay": 0.2, "sustain": 1, "hold": 0.8}]})");
    const std::vector<float> pcm = Synth::Render(r);
    const size_t tenth = size_t(AudioFormat::SampleRate / 10);
    // Both windows are a tenth of a second long, so their counts compare directly. The late one
    // ends a tenth before the last sample, which keeps it off the very end of the tone.
    const int early = ZeroCrossings(pcm, 0, tenth),
              late = ZeroCrossings(pcm, pcm.size() - 2 * tenth, pcm.size() - tenth);
    // A steady 200 Hz would give 40 crossings; the factor 1.07 allows for the rise within the
    // window and makes it 42.8. If you change freq, freqEnd or the length of the tone, this number
    // has to be worked out again.
    EXPECT_NEAR(early, 2 * 20 * 1.07, 8);  // about 214 Hz over the first tenth
    // The factor is 3, although the sweep goes up by 4 in all, because the late window closes
    // before 800 Hz is reached and the early one is already above 200 Hz.
    EXPECT_GT(late, 3 * early);
    // The second argument multiplies the pitch, so 2 is an octave up and the same stretch of time
    // should hold twice the crossings.
    const std::vector<float> octaveUp = Synth::Render(r, 2.f);
    EXPECT_NEAR(ZeroCrossings(octaveUp, 0, tenth), 2 * early, 6);
}

TEST(Synth, ALowpassTakesTheHissOutOfNoise) {
    const SoundRecipe open =
        ParseOk(R"({"layers": [{"wave": "noise", "freq": 20000, "decay": 0.3, "sustain": 1, "hold": 0.2}]})");
    // Differs from the open recipe in the filter and its cutoff alone, so any difference in the
    // result comes from the filter.
    const SoundRecipe dark = ParseOk(
        R"({"layers": [{"wave": "noise", "freq": 20000, "decay": 0.3, "sustain": 1, "hold": 0.2, "filter": "lowpass", "cutoff": 300}]})");
    const std::vector<float> a = Synth::Render(open), b = Synth::Render(dark);
    // The counts below run over the whole of each sound and compare only if both are equally long.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_LT(ZeroCrossings(b, 0, b.size()), ZeroCrossings(a, 0, a.size()) / 10);
    // A silent result has no crossings and would pass the comparison above, so the filtered noise
    // must still hold some energy.
    EXPECT_GT(Energy(b), 0.0);
}

// The three gains add up to 6, far beyond full scale. The upper bound shows that the sum is
// brought down to 1 or less, the lower one that it is not brought down further than it needs.
TEST(Synth, LoudLayersAreKeptUnderFullScale) {
    const SoundRecipe r = ParseOk(
        R"({"layers": [{"wave": "square", "gain": 2}, {"wave": "square", "gain": 2}, {"wave": "saw", "gain": 2}]})");
    float peak = 0;
    for (float s : Synth::Render(r)) peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, 1.f);
    EXPECT_GT(peak, 0.9f);
}

TEST(Synth, BrokenDefinitionsNameTheirField) {
    const struct {
        const char* json;
        // Text that the first problem must contain: mostly the name of the field, otherwise a part
        // of the message. A hold of 7.9 with a decay of 1 comes to 8.9 s and is answered with the
        // limit of 8 s. Text that breaks off has no field to name, so the file name given by Parse
        // is looked for.
        const char* field;
    } cases[] = {
        {R"({})", "layers"},
        {R"({"layers": []})", "layers"},
        {R"({"layers": [{"wave": "wobble"}]})", "wave"},
        {R"({"layers": [{"freq": -5}]})", "freq"},
        {R"({"layers": [{"filter": "comb"}]})", "filter"},
        {R"({"volume": "loud", "layers": [{}]})", "volume"},
        {R"({"maxVoices": 0, "layers": [{}]})", "maxVoices"},
        {R"({"layers": [{"hold": 7.9, "decay": 1}]})", "8 s"},
        {R"({"layers": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]})", "at most 16"},
        {R"([1, 2])", "object"},
        {R"({"layers": [{"gain": 0.5},)", "test.json"},
    };
    for (auto& c : cases) {
        std::vector<std::string> errors;
        Parse(c.json, errors);
        // Has to be an ASSERT, since the next line reads errors[0].
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_NE(errors[0].find(c.field), std::string::npos) << c.json << " -> " << errors[0];
    }
}

// The result of the read is what is checked; the list of problems only feeds the message, which is
// why an empty one is allowed for there.
MusicLoop ParseLoop(const std::string& text) {
    MusicLoop loop;
    std::vector<std::string> errors;
    EXPECT_TRUE(ReadJsonText(text, "loop.json", loop, errors)) << (errors.empty() ? "" : errors[0]);
    return loop;
}

TEST(Synth, ALoopLastsItsBarsAndWrapsItsLastNoteToTheStart) {
    // 1 bar of 4 beats at 120 bpm = 2 s; a note of 0.9 s on the last step (at 1.5 s) rings on to 0.4 s.
    const MusicLoop loop = ParseLoop(R"({"tempo": 120, "bars": 1, "stepsPerBeat": 1, "volume": 1,
        "instruments": {"tone": {"layers": [{"wave": "sine", "attack": 0.001, "decay": 0.899}]}},
        "tracks": [{"instrument": "tone", "pattern": ". . . A4"}]})");
    std::vector<std::string> errors;
    const std::vector<float> pcm = Synth::RenderLoop(loop, errors);
    EXPECT_TRUE(errors.empty());
    // The length is that of the bar alone, 96000 samples at 48000 a second: the tail of the last
    // note is mixed into the start and not appended.
    EXPECT_EQ(pcm.size(), size_t(2 * AudioFormat::SampleRate));
    double head = 0, middle = 0;
    // Each window is 4800 samples or 0.1 s long. The first starts with the loop and lies inside
    // the tail, which lasts until 0.4 s; the second starts at sample 24000, which is 0.5 s.
    for (size_t i = 0; i < 4800; ++i) head += std::abs(pcm[i]), middle += std::abs(pcm[24000 + i]);
    EXPECT_GT(head, 100.0);  // the tail of the note
    EXPECT_EQ(middle, 0.0);  // nothing sounds at 0.5 s
}

// The two mistakes surface at different stages. A token that is no note passes the reader, as
// ParseLoop confirms, and is reported by RenderLoop; a track that names a missing instrument is
// refused by the reader itself.
TEST(Synth, ALoopReportsWhatIsNoNoteAndAnInstrumentItLacks) {
    const MusicLoop loop = ParseLoop(R"({"bars": 1, "instruments": {"tone": {"layers": [{}]}},
        "tracks": [{"instrument": "tone", "pattern": "A4 Q9 - ."}]})");
    std::vector<std::string> errors;
    Synth::RenderLoop(loop, errors);
    // Exactly one problem also shows that the hold \"-\" and the rest \".\" beside the bad token
    // are accepted.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Q9\" is no note"), std::string::npos) << errors[0];

    MusicLoop bad;
    errors.clear();
    EXPECT_FALSE(ReadJsonText(
        R"({"instruments": {"tone": {"layers": [{}]}}, "tracks": [{"instrument": "drum", "pattern": "x"}]})",
        "loop.json", bad, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("names no instrument"), std::string::npos) << errors[0];
}

// Every number, count and length of an effect and of a loop has a range; past it, one problem line names the
// field and the range.
TEST(Synth, EveryNumberCountAndLengthOfADefinitionIsBounded) {
    using FieldBounds::Row;
    const Json effect = Json::parse(R"({"volume": 0.8, "pitchVariation": 0.5, "maxVoices": 4, "chainStep": 1,
        "chainMax": 8, "chainSpacing": 0.05, "chainWindow": 0.5,
        "layers": [{"wave": "square", "freq": 440, "freqEnd": 220, "duty": 0.3, "delay": 0.1, "attack": 0.01,
                    "decay": 0.1, "sustain": 0.5, "hold": 0.1, "release": 0.1, "gain": 0.5, "vibratoRate": 5,
                    "vibratoDepth": 0.5, "filter": "lowpass", "cutoff": 2000, "cutoffEnd": 500, "q": 1,
                    "seed": 7}]})");
    FieldBounds::ExpectBounded(FieldBounds::ReaderOf<SoundRecipe>("sounds/x.json"), effect,
                               {
                                   {"/volume", 0, 2},
                                   {"/pitchVariation", 0, 12},
                                   {"/maxVoices", 1, 32, Row::Whole},
                                   {"/chainStep", 0, 12},
                                   {"/chainMax", 1, 48, Row::Whole},
                                   {"/chainSpacing", 0, 1},
                                   {"/chainWindow", 0, 5},
                                   {"/layers", 0, 16, Row::List},
                                   {"/layers/0/freq", 1, 20000},
                                   {"/layers/0/freqEnd", 0, 20000},
                                   {"/layers/0/duty", 0.05, 0.95},
                                   {"/layers/0/sustain", 0, 1},
                                   {"/layers/0/gain", 0, 2},
                                   {"/layers/0/vibratoRate", 0, 50},
                                   {"/layers/0/vibratoDepth", 0, 12},
                                   {"/layers/0/cutoff", 20, 20000},
                                   {"/layers/0/cutoffEnd", 0, 20000},
                                   {"/layers/0/q", 0.1, 20},
                                   {"/layers/0/seed", 0, 1 << 30, Row::Whole},
                               });
    Json loop = FieldBounds::Shipped("music/Game");
    // Sets the gain here so that the path /tracks/0/gain exists for its row below, whether or not
    // the loaded loop gives one.
    loop["tracks"][0]["gain"] = 1;
    FieldBounds::ExpectBounded(FieldBounds::ReaderOf<MusicLoop>("music/Game.json"), loop,
                               {
                                   {"/tempo", 30, 300},
                                   {"/stepsPerBeat", 1, 8, Row::Whole},
                                   {"/beatsPerBar", 1, 12, Row::Whole},
                                   {"/volume", 0, 2},
                                   {"/tracks", 0, 16, Row::List},
                                   {"/tracks/0/gain", 0, 2},
                                   {"/instruments", 0, 16, Row::ListOfDistinct},
                               });
}

TEST(Synth, ALoopsPatternIsAtMostSixteenThousandCharacters) {
    // The last length that is accepted, the first that is refused, and about four million, which
    // shows that the problem line does not grow with the pattern.
    for (size_t length : {size_t(16384), size_t(16385), size_t(1) << 22}) {
        SCOPED_TRACE(length);
        Json loop = FieldBounds::Shipped("music/Game");
        loop["tracks"][0]["pattern"] = std::string(length, '.');
        std::vector<std::string> problems;
        FieldBounds::ReaderOf<MusicLoop>("music/Game.json")(loop, problems);
        if (length == 16384) {
            // The message is evaluated only when the expectation fails, so problems[0] is not
            // touched while the list is empty.
            EXPECT_TRUE(problems.empty()) << problems[0];
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("music/Game.json: field \"tracks[0].pattern\": bad value \"....."),
                  std::string::npos)
            << problems[0];
        EXPECT_NE(problems[0].find("(expected at most 16384 characters, not " + std::to_string(length) + ")"),
                  std::string::npos)
            << problems[0];
        // The bad value is quoted only in part; a message holding the whole pattern would be over
        // 16000 characters long.
        EXPECT_LT(problems[0].size(), 300u);
    }
}

}  // namespace
}  // namespace qs
