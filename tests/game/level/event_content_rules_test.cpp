// The content check of event components as a scene builds them (templates and overrides applied): a sequence
// item without its event, a spawn without a template, a simple trigger that can never fire, and a carried-object
// requirement on a trigger the character fires. Each is reported with file, object and field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentFixture.h"

namespace game::test {
namespace {

// Writes small content files and runs the library's scene check on them. No scene is played: what
// counts is the list of messages, compared as text.
class EventContentRulesTest : public quill::test::ContentFixture {
protected:
    // Always checks the scene named "Level". The messages keep the order in which the library
    // reports them, and the comparison below depends on it.
    std::vector<std::string> Check() {
        std::vector<std::string> lines;
        for (const quill::ContentError& e : Library().CheckScene("Level")) lines.push_back(e.ToString());
        return lines;
    }
};

TEST_F(EventContentRulesTest, EachBrokenRuleNamesFileObjectAndField) {
    // The template leaves every field at its default, which lets the character fire the trigger.
    // Whether it breaks a rule thus depends on the overrides of each use.
    Write("templates/Gate.json", R"({"name": "Gate", "components": [{"type": "TriggerEventSimple"}]})");
    Write("templates/Prop.json", R"({"name": "Prop"})");
    // Broken objects stand next to sound ones that differ in a single point. "Seq" covers a
    // sequence item whose event is left out and one whose event is null. "ById" has the same carry
    // requirement as "Delivery" but is fired by identifier 4 instead of the character, and "Timed"
    // has requirements with only a time gate. "Closed" and "Open" use the same template, and only
    // the override of "Closed" makes its trigger impossible to fire.
    Write("scenes/Level.json", R"({"objects": [{"name": "Level", "children": [
        {"name": "Ev", "components": [{"type": "TriggerEvent"}]},
        {"name": "Seq", "components": [{"type": "TriggerEventSequence",
            "m_sequence": [{"TriggerEvent": "Level/Ev", "ActiveTime": 1}, {"ActiveTime": 2}, {"TriggerEvent": null}]}]},
        {"name": "Spawn", "components": [{"type": "EventSpawnObject"}]},
        {"name": "SpawnFine", "components": [{"type": "EventSpawnObject", "m_spawnObject": "@template/Prop"}]},
        {"name": "Never", "components": [{"type": "TriggerEventSimple", "m_triggerableByPlayer": false}]},
        {"name": "Delivery", "components": [
            {"type": "TriggerEventSimple", "m_triggerRequirements": "Level/Delivery"},
            {"type": "CustomRequirements", "m_onlyTriggerableByCarryObject": true}]},
        {"name": "ById", "components": [
            {"type": "TriggerEventSimple", "m_triggerableByPlayer": false, "m_triggerableObjectIdentifiers": [4],
             "m_triggerRequirements": "Level/ById"},
            {"type": "CustomRequirements", "m_onlyTriggerableByCarryObject": true}]},
        {"name": "Timed", "components": [
            {"type": "TriggerEventSimple", "m_triggerRequirements": "Level/Timed"},
            {"type": "CustomRequirements", "m_minimumTimeBetween": 2}]},
        {"template": "Gate", "overrides": {"name": "Closed", "components": {"TriggerEventSimple": {"m_triggerableByPlayer": false}}}},
        {"template": "Gate", "overrides": {"name": "Open"}}
    ]}]})");
    const std::string at = "scenes/Level.json: Level/";
    // Shared by two reports: "Never" sets the flag in the scene, "Closed" gets it through a
    // template override, and both must read the same.
    const std::string never =
        "TriggerEventSimple.m_triggerableObjectIdentifiers: this trigger can never fire: the character may not "
        "(m_triggerableByPlayer is off) and no triggerable object identifier is listed";
    // Six messages in scene order. Items count from 0, so the first item of "Seq", which names its
    // event, is absent and the reports start at [1].
    const std::vector<std::string> expected{
        at + "Seq: TriggerEventSequence.m_sequence[1].TriggerEvent: every item of a sequence needs the trigger event it fires",
        at + "Seq: TriggerEventSequence.m_sequence[2].TriggerEvent: every item of a sequence needs the trigger event it fires",
        at + "Spawn: EventSpawnObject.m_spawnObject: an EventSpawnObject needs the template it makes a copy of",
        at + "Never: " + never,
        at + "Delivery: TriggerEventSimple.m_triggerRequirements: a carried-object requirement never passes on a "
             "trigger fired by the character; turn m_triggerableByPlayer off and list the carried item's identifier "
             "instead",
        at + "Closed: " + never,
    };
    // Comparing the whole list also catches a surplus message: a report about "SpawnFine", "ById",
    // "Timed" or "Open" fails the test just like a missing one.
    EXPECT_EQ(Check(), expected);
    // "Gate" by itself yields nothing although its use as "Closed" was reported above.
    EXPECT_TRUE(Library().CheckTemplate("Gate").empty()) << "a template alone is checked as its uses build it";
}

}  // namespace
}  // namespace game::test
