// Tells the player when a scene fails to load (a broken or missing level): the `m_popup` notice goes over
// everything, and a player left outside the menu is brought back to it. Expects to sit in the boot scene,
// persisting, with a notice template that holds a Button (which closes it).
#pragma once

#include <string>

#include "engine/content/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/animation/Animation.h"
#include "game/core/SingletonBehaviour.h"

namespace game {

class LoadFailureNotice : public SingletonBehaviour<LoadFailureNotice> {
public:
    quill::TemplateRef m_popup;
    std::string m_menuScene = "MainMenu";

    // Whether the notice is showing.
    bool IsShown() const { return m_shown.Get() != nullptr; }
    // Closes the notice (its button does): its panel plays its closing clip, if it has one, and then the notice
    // goes.
    void Close();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void OnLoadFailed(const std::string& scene);

    quill::Ref<quill::GameObject> m_shown;
    quill::Ref<quill::GameObject> m_closing;  // closed, playing its closing clip
    quill::Ref<quill::Animation> m_closingClip;
    quill::Connection m_failed;
};

}  // namespace game
