// The main menu's prize-wheel button: opens the page (with an interstitial) and carries the free-spin badge,
// which the page switches. Expects the badge object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class SpinnerOpenButton : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_freeSpinNotification;

    void OpenSpinnerPage();
    void SetNotificationEnabled(bool enabled);
    bool NotificationShown() const;
};

}  // namespace game
