/*
 * Turns the command line into a LauncherOptions value, or into an exit status when the program
 * should stop. Options are declared on a CLI11 app bound to the fields of a local struct, so
 * parsing writes straight into it and an absent option leaves the field's default. Rules between
 * options and checks on values are part of the declarations and fail during the parse. The
 * installer and the language go through local strings first, because they need a further step once
 * parsing has succeeded.
 */
#include "launcher/LauncherOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string_view>

#include "framework/initial_settings/GlossaryDefine.h"
#include "framework/initial_settings/ShownLanguage.h"
#include "launcher/BuildInfo.h"
#include "tools/autoplay/ScreenTour.h"
#include "tools/autoplay/ScreenshotMoment.h"

namespace launcher {

// Declaration order matters: needs and excludes refer to options that must exist by then, whether
// through a kept pointer or by name.
ParseResult ParseOptions(int argc, char** argv) {
    LauncherOptions options;
    std::string installer;
    CLI::App app{"Zephra: steer the rescue helicopter, catch the fleeing people, clear the stage."};
    app.set_version_flag("--version", std::string("zephra ") + kVersion + " (commit " + kCommit + ")",
                         "Print the version and the commit it was built from, and quit");
    app.add_flag("--headless", options.headless, "Run without a window, with fixed frames (--frame-rate)");
    // The lower bound keeps the rate above zero for the division that makes the frame length: 10
    // gives 0.1 s a frame, 240 about 0.0042 s.
    app.add_option("--frame-rate", options.frameRate,
                   "Frames per second of the fixed-length frames of headless, replay, recording and autoplay "
                   "runs (default 60)")
        ->check(CLI::Range(10, 240));
    // Negative numbers are refused, which leaves the default -1 free to mean that no count was
    // given; 0 is a real count.
    app.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", options.seed, "Seed of the game's random numbers");
    app.add_option("--data-dir", options.dataDir,
                   "Folder of the saved settings (default: $ZEPHRA_DATA_DIR, else the per-user data folder; "
                   "a headless run without either uses a fresh temporary folder)");
    CLI::Option* installerOption = app.add_option(
        "--installer", installer, "Name of what installed the game (default: $ZEPHRA_INSTALLER, else empty)");
    app.add_option("--scene", options.scene, "Start in this registered scene instead of the launch scene");
    CLI::Option* autoplay = app.add_flag(
        "--autoplay", options.autoplay,
        "Let the bot play, printing one line per stage; exit status 0 when every stage was cleared");
    // Zero is refused here because the field's default 0 stands for the whole catalogue.
    app.add_option("--stages", options.autoplayStages,
                   "With --autoplay: stages to play (default: every stage of the catalogue once)")
        ->check(CLI::PositiveNumber)
        ->needs(autoplay);
    // With --seed 7 --seeds 3 the passes play with seeds 7, 8 and 9; with --stages 4 as well, the
    // bot plays 12 stages in all.
    app.add_option("--seeds", options.autoplaySeeds,
                   "With --autoplay: play the stages this many times, reseeding with --seed, --seed + 1, ... "
                   "for each pass")
        ->check(CLI::Range(1, 1000))
        ->needs(autoplay);
    app.add_option(
           "--skill", options.autoplaySkill,
           "With --autoplay: the bot's skill, 0 (slow to react, aims loosely, plans little ahead) to 3 "
           "(default)")
        ->check(CLI::Range(0, 3))
        ->needs(autoplay);
    // Unlike the bot's options above, this one does not need --autoplay, so a person can play
    // generated stages too.
    app.add_option(
           "--generated", options.generatedStages,
           "Play this many stages generated from the seeds --seed, --seed + 1, ... after the first-run "
           "wizard, before the catalogue's; the stored stage number stays as it is")
        ->check(CLI::Range(1, 1000));
    CLI::Option* replay =
        app.add_option("--replay", options.replayPath,
                       "Play this input script instead of a person (headless or in a window), printing the "
                       "bot's line at the end of each stage; a malformed line stops with exit status 2")
            ->type_name("FILE")
            ->excludes(autoplay);
    // Excludes a replay but not --autoplay, so the bot's play can be recorded as well as a
    // person's.
    app.add_option("--record", options.recordPath,
                   "Write what is done (by a person in the window, or the bot) to this input script, for "
                   "--replay")
        ->type_name("FILE")
        ->excludes(replay);
    std::string language;
    CLI::Option* languageOption = app.add_option(
        "--language", language,
        "Show the game in this language for the run, without storing it: a glossary column name such as "
        "japan, english_gb, german, arabic or chinese_simple");
    languageOption->type_name("NAME");
    // Must stay between --headless and --screenshot-at: the window options exclude the first by
    // name, and the second looks up --screenshot, which this call adds.
    AddWindowOptions(app, options.window);
    app.add_option("--audio-out", options.audioOut,
                   "Render the whole mix into this WAV file (48 kHz, 16-bit stereo) in step with game time, "
                   "instead of playing it on a device")
        ->type_name("FILE.wav");
    app.add_option("--screenshot-at", options.screenshotAt,
                   "With --screenshot: take it at this moment instead of after the last frame: seconds of "
                   "game time, title, chain:<n> (n people hanging), clear or failed (the results), each "
                   "optionally +<seconds> later; fixed 1/60 s frames, so the same picture on every run")
        ->type_name("WHEN")
        ->needs(app.get_option("--screenshot"))
        ->check(
            [](const std::string& text) {
                // CLI11 takes an empty string from a check as success and other text as the error
                // message. The parsed moment is thrown away here; main parses the same text again
                // and uses the result without testing it, so this check must accept nothing that
                // Parse rejects.
                std::string error;
                return autoplay::ScreenshotMoment::Parse(text, &error) ? std::string() : error;
            },
            "WHEN");
    app.add_option("--tour", options.tour,
                   "In the window, walk the screens by input events: a comma-separated list of elements to "
                   "tap (a name or a path of names: AgreeTermsPage/BackButton), key:<key>, "
                   "wheel:<notches>@<element> and wait:<seconds>; a screenshot is taken once the tour is "
                   "done (and its --screenshot-at moment has come)")
        ->type_name("STEPS")
        ->excludes("--headless")
        ->check(
            [](const std::string& text) {
                // Same contract as the --screenshot-at check: main parses the steps again and
                // relies on their having passed here.
                std::string error;
                return autoplay::ScreenTour::Parse(text, &error) ? std::string() : error;
            },
            "STEPS");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Requests for help or the version also arrive as a ParseError. app.exit prints the
        // fitting text and returns the status that goes with it.
        return {std::nullopt, app.exit(error)};
    }
    // The count tells an option that was given from one left out, so the field stays unset, and
    // the environment can still decide, unless the option was used.
    if (installerOption->count() > 0) options.installer = installer;
    if (languageOption->count() > 0) {
        options.language = Tollvane::ShownLanguage::FromColumnName(language);
        if (!options.language) {
            // The column names are joined with ", " before all but the first, so the message lists
            // what would have been accepted.
            std::string names;
            for (std::string_view name : Tollvane::GlossaryItemEntity::kColumnNames)
                names += (names.empty() ? "" : ", ") + std::string(name);
            std::fprintf(stderr, "zephra: --language: no language named \"%s\"; the languages are: %s\n",
                         language.c_str(), names.c_str());
            return {std::nullopt, 2};
        }
    }
    return {options, 0};
}

}  // namespace launcher
