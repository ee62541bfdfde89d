// Checks over objects as built: they see templates applied, overrides and references resolved, report with
// the file and the object's path, run no creation callback, and leave the current runtime as it was.
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"

namespace quill::test {
namespace {

// A component whose callbacks would show in the log, and which must point at a sibling marked "Partner".
class OcProbe : public Component {
public:
    Ref<GameObject> m_partner;
    int m_level = 0;

protected:
    void OnCreate() override { Log::Info("probe created"); }
    void OnEnable() override { Log::Info("probe enabled"); }
};

const bool kProbe = TypeRegistry::Register<OcProbe>("OcProbe", [](TypeBuilder<OcProbe>& t) {
    t.Field("m_partner", &OcProbe::m_partner);
    t.Field("m_level", &OcProbe::m_level);
});

const bool kChecked = ContentLibrary::AddComponentCheck<OcProbe>([](const OcProbe& p, const ContentLibrary::ObjectReport& report) {
    const GameObject* partner = p.m_partner.Get();
    if (!partner) report("OcProbe.m_partner", "no partner");
    else if (partner->Tag() != "Partner") report("OcProbe.m_partner", "the partner " + partner->Name() + " isn't marked");
    if (p.m_level > 2) report("OcProbe.m_level", "too high: " + std::to_string(p.m_level));
});

using ObjectCheckTest = ContentFixture;

TEST_F(ObjectCheckTest, ChecksSeeTheBuiltObjectsAndNameFileObjectAndField) {
    Write("templates/Pair.json", R"({"children": [
        {"name": "Probe", "components": [{"type": "OcProbe", "m_partner": "Mate"}]},
        {"name": "Mate", "tag": "Partner"}]})");
    Write("scenes/Level.json", R"({"objects": [
        {"name": "Good", "children": [{"template": "Pair"}]},
        {"name": "Bad", "children": [{"template": "Pair", "overrides": {
            "components": {"Probe:OcProbe": {"m_level": 3}}}}]},
        {"name": "Lone", "components": [{"type": "OcProbe", "m_partner": "Good"}]}]})");
    Runtime* before = Runtime::Current();
    std::vector<std::string> errors;
    for (const ContentError& e : Library().CheckScene("Level")) errors.push_back(e.ToString());
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "scenes/Level.json: Bad/Pair/Probe: OcProbe.m_level: too high: 3",
                          "scenes/Level.json: Lone: OcProbe.m_partner: the partner Good isn't marked",
                      }));
    EXPECT_EQ(Runtime::Current(), before);
    EXPECT_FALSE(Logged("probe created"));
    EXPECT_FALSE(Logged("probe enabled"));
}

TEST_F(ObjectCheckTest, AFileWithOtherErrorsIsNotBuilt) {
    Write("scenes/Level.json", R"({"objects": [
        {"name": "Lone", "components": [{"type": "OcProbe", "m_level": "high"}]}]})");
    std::vector<ContentError> errors = Library().CheckScene("Level");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field, "OcProbe.m_level");
    EXPECT_NE(errors[0].message.find("expected"), std::string::npos) << errors[0].message;
}

}  // namespace
}  // namespace quill::test
