/*
 * Scrolls a row of equally wide pages by moving the content rectangle left by m_scroll. Setup lays
 * the pages out and must run before paging or dragging has any effect, since the page count starts
 * at 0. Drags write m_scroll directly, while page changes set m_targetPage and leave OnUpdate to
 * ease m_scroll toward it. Both paths end in ApplyScroll, which passes the value on to the layout.
 */
#include "engine/ui/ScrollSnapPager.h"

#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<ScrollSnapPager>("ScrollSnapPager", [](auto& t) {
    t.Field("content", &ScrollSnapPager::content);
    t.Field("startPage", &ScrollSnapPager::startPage);
    t.Field("snapSpeed", &ScrollSnapPager::snapSpeed);
    t.Field("swipeVelocity", &ScrollSnapPager::swipeVelocity);
    t.Operation("NextPage", &ScrollSnapPager::NextPage);
    t.Operation("PreviousPage", &ScrollSnapPager::PreviousPage);
    t.Operation("Setup", &ScrollSnapPager::Setup);
});
constexpr double kVelocityWindow = 0.1;
}  // namespace

float ScrollSnapPager::PageWidth() const {
    auto f = RectTransform::FrameOf(GetGameObject());
    return f ? f->local.Width() : 0.0f;
}

void ScrollSnapPager::Setup() {
    RectTransform* c = content.Get();
    if (!c) {
        Log::Error("ScrollSnapPager on \"" + GetGameObject().Path() + "\" has no content rectangle");
        m_pageCount = 0;
        return;
    }
    // Inactive children and those about to be destroyed get no slot, so the remaining pages close
    // up without gaps.
    std::vector<Transform*> pages;
    for (Transform* child : c->GetTransform().Children())
        if (child->GetGameObject().ActiveSelf() && !child->GetGameObject().IsDestroyPending()) pages.push_back(child);
    m_pageCount = static_cast<int>(pages.size());
    float w = PageWidth();
    // The content spans every page from the pager's left edge; each page is one view wide and as high.
    c->anchorMin = {0.0f, 0.0f};
    // With the anchors and the pivot at x = 0, the content's anchoredPosition.x is the offset of
    // its left edge from the pager's left edge, which ApplyScroll relies on.
    c->anchorMax = {0.0f, 1.0f};
    c->pivot = {0.0f, 0.5f};
    c->sizeDelta = {w * static_cast<float>(m_pageCount), 0.0f};
    for (size_t i = 0; i < pages.size(); ++i) {
        GameObject& page = pages[i]->GetGameObject();
        RectTransform* rt = page.GetComponent<RectTransform>();
        if (!rt) rt = page.AddComponent<RectTransform>();
        rt->anchorMin = {0.0f, 0.0f};
        rt->anchorMax = {0.0f, 1.0f};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = {w, 0.0f};
        // The pivot is the page's centre, hence the half page: with w = 800, page 2 is centred at
        // 2.5 * 800 = 2000 and covers 1600 to 2400.
        rt->anchoredPosition = {(static_cast<float>(i) + 0.5f) * w, 0.0f};
    }
    // startPage counts only the first time; later calls stay on the current target, clamped in
    // case pages were removed.
    int page = m_setUp ? m_targetPage : startPage;
    m_setUp = true;
    m_targetPage = m_pageCount > 0 ? std::clamp(page, 0, m_pageCount - 1) : 0;
    m_scroll = TargetScroll();
    ApplyScroll();
}

// Rounds the scroll to whole pages: with pages 800 wide, a scroll of 1300 is 1.625 pages and gives
// page 2. Without pages or a width it gives 0, which also avoids dividing by zero.
int ScrollSnapPager::NearestPage() const {
    float w = PageWidth();
    if (m_pageCount <= 0 || w <= 0.0f) return 0;
    return std::clamp(static_cast<int>(std::lround(m_scroll / w)), 0, m_pageCount - 1);
}

int ScrollSnapPager::CurrentPage() const { return m_dragging ? NearestPage() : m_targetPage; }

void ScrollSnapPager::SetTarget(int page) {
    if (page == m_targetPage) return;
    // Stored before the event is raised, so handlers that ask for CurrentPage outside a drag
    // already get the new page.
    m_targetPage = page;
    OnPageChanged.Raise(page);
}

void ScrollSnapPager::NextPage() {
    if (CurrentPage() + 1 < m_pageCount) GoToPage(CurrentPage() + 1, true);
}

void ScrollSnapPager::PreviousPage() {
    if (CurrentPage() > 0) GoToPage(CurrentPage() - 1, true);
}

void ScrollSnapPager::GoToPage(int index, bool animated) {
    if (m_pageCount <= 0) {
        Log::Warning("ScrollSnapPager on \"" + GetGameObject().Path() + "\": no pages to go to (page " +
                     std::to_string(index) + ")");
        return;
    }
    if (index < 0 || index >= m_pageCount) {
        int clamped = std::clamp(index, 0, m_pageCount - 1);
        Log::Warning("ScrollSnapPager on \"" + GetGameObject().Path() + "\": page " + std::to_string(index) +
                     " is not one of its " + std::to_string(m_pageCount) + " pages; going to page " + std::to_string(clamped));
        index = clamped;
    }
    // Ends a drag in progress, because OnUpdate does not move the view while m_dragging is set.
    m_dragging = false;
    SetTarget(index);
    if (!animated) {
        m_scroll = TargetScroll();
        ApplyScroll();
    }
}

float ScrollSnapPager::HorizontalNormalizedPosition() const {
    float max = MaxScroll();
    return max > 0.0f ? Clamp01(m_scroll / max) : 0.0f;
}

// With three pages of 800 the largest scroll is 1600, so 0.4 puts the view at 640; the nearest
// page is 1, and OnUpdate then eases on to 800. A value that is not finite counts as 0.
void ScrollSnapPager::SetHorizontalNormalizedPosition(float t) {
    m_scroll = Clamp01(std::isfinite(t) ? t : 0.0f) * MaxScroll();
    m_targetPage = NearestPage();
    ApplyScroll();
}

void ScrollSnapPager::ApplyScroll() {
    if (RectTransform* c = content.Get()) c->anchoredPosition.x = -m_scroll;
}

void ScrollSnapPager::OnUpdate() {
    if (m_dragging) return;
    float target = TargetScroll();
    if (m_scroll == target) return;
    float dt = static_cast<float>(Time::UnscaledDeltaTime());
    float speed = std::isfinite(snapSpeed) && snapSpeed > 0.0f ? snapSpeed : 12.0f;
    // Exponential decay makes the settling time independent of the frame rate. At speed 12 and a
    // frame of 1/60 s the factor is e^-0.2, about 0.82, so 100 units left become 82.
    m_scroll = target + (m_scroll - target) * std::exp(-speed * dt);
    // The decay alone would only creep closer; landing exactly on the target lets the equality
    // test above stop the work and IsSnapping turn false.
    if (std::fabs(m_scroll - target) < 0.5f) m_scroll = target;
    ApplyScroll();
}

// No updates are expected while disabled, so the view jumps to its page instead of easing. An
// interrupted drag settles on the nearest page and still raises OnDragFinished.
void ScrollSnapPager::OnDisable() {
    bool wasDragging = m_dragging;
    m_dragging = false;
    if (wasDragging) {
        SetTarget(NearestPage());
        OnDragFinished.Raise();
    }
    m_scroll = TargetScroll();
    ApplyScroll();
}

// For samples at 0.00, 0.05, 0.12 and 0.18 s, the one at 0.00 is dropped because 0.05 is already
// 0.13 s old; 0.05 stays, as 0.12 is too recent to replace it.
void ScrollSnapPager::AddSample() {
    double now = Time::UnscaledSinceStart();
    m_samples.emplace_back(now, m_scroll);
    // Keep the newest sample that is at least the window old, and everything after it.
    while (m_samples.size() > 2 && now - m_samples[1].first >= kVelocityWindow) m_samples.pop_front();
}

// Pointer movement in screen pixels to the pager's units.
static float ToUnits(const GameObject& pager, float pixels) {
    auto f = RectTransform::FrameOf(pager);
    return f && f->scale.x != 0.0f ? pixels / f->scale.x : pixels;
}

void ScrollSnapPager::OnBeginDrag(const PointerEvent& e) {
    if (m_pageCount <= 0) return;
    m_dragging = true;
    m_dragStartPage = m_targetPage;
    m_samples.clear();
    // Sampled before the view moves, so the movement up to the drag threshold counts toward the
    // swipe velocity.
    AddSample();
    // The movement before the drag threshold was passed (this frame's own comes with OnDrag).
    m_scroll = Clamp(m_scroll - ToUnits(GetGameObject(), (e.position - e.pressPosition - e.delta).x), 0.0f, MaxScroll());
    ApplyScroll();
    OnDragStarted.Raise();
}

void ScrollSnapPager::OnDrag(const PointerEvent& e) {
    if (!m_dragging) return;
    m_scroll = Clamp(m_scroll - ToUnits(GetGameObject(), e.delta.x), 0.0f, MaxScroll());
    ApplyScroll();
    AddSample();
}

void ScrollSnapPager::OnEndDrag(const PointerEvent& e) {
    if (!m_dragging) return;
    m_dragging = false;
    AddSample();
    int page = NearestPage();
    // The samples can't be empty here: the drag's start and the call above each added one. These
    // are references into the deque, so it is cleared only after the velocity is known.
    const auto& [t0, s0] = m_samples.front();
    const auto& [t1, s1] = m_samples.back();
    float velocity = t1 > t0 ? static_cast<float>((s1 - s0) / (t1 - t0)) : 0.0f;
    // With pages 800 wide and a drag begun on page 1, a release at 1000 is still nearest to page
    // 1. If the scroll rose by 100 in the last 0.1 s, the velocity is 1000, above the default 500,
    // and page 2 becomes the target.
    if (page == m_dragStartPage && std::fabs(velocity) >= swipeVelocity)
        page = std::clamp(m_dragStartPage + (velocity > 0.0f ? 1 : -1), 0, m_pageCount - 1);
    m_samples.clear();
    SetTarget(page);
    OnDragFinished.Raise();
}

}  // namespace quill
