// Writes a generated stage layout to stdout, for a designer to start a stage from:
//   stagegen --seed 7 > assets/MainGame/Stages/Stage009.json
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>

#include "content/StageGenerator.h"
#include "content/StageLayoutWriter.h"

int main(int argc, char** argv) {
    uint64_t seed = 1;
    CLI::App app{"Writes the stage layout generated from a seed (the same layout for the same seed)."};
    app.add_option("--seed", seed, "Seed of the layout")->required();
    CLI11_PARSE(app, argc, argv);
    const content::StageLayout layout = content::StageGenerator(seed).Generate();
    const std::string json = content::StageLayoutWriter::ToJson(layout);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
