// Stage layouts are files the catalogue names: a bad one must be refused with an error naming the
// file and field, by the reader or by the checks between fields, never crash.
#include <string>

#include "content/StageLayout.h"
#include "engine/core/Template.h"
#include "tests/fuzz/AssetFuzzing.h"

namespace {

const std::string kFile = "fuzz/Stage.json";

// The names the shipped layouts use; the templates themselves are not needed to check a layout.
engine::TemplateRegistry MakeTemplates() {
    engine::TemplateRegistry templates;
    for (const char* name : {content::kPeopleTemplate, content::kEnemyTemplate, content::kGateTemplate,
                             content::kObstacleTemplate, content::kGoalTemplate, content::kStartGateTemplate,
                             content::kCloudTemplate, "EscapePeopleBlue", "EscapePeopleGreen"}) {
        templates.Register(name, [](engine::GameObject&) {});
    }
    return templates;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static const engine::TemplateRegistry s_templates = MakeTemplates();
    const auto document = fuzzcheck::ParseAsset(fuzzcheck::AsText(data, size), kFile);
    if (!document) return 0;
    fuzzcheck::LoadAs<content::StageLayout>(*document, kFile, [](const content::StageLayout& layout) {
        std::vector<engine::AssetError> errors = content::ValidateStageLayout(layout, s_templates);
        for (const engine::AssetError& error : errors)
            fuzzcheck::Check(!error.field.empty(), "a layout error names its field");
        return errors;
    });
    return 0;
}
