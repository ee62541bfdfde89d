// A horizontal paging scroll view: the children of `content` are pages, each as wide as the pager's own
// rectangle; a drag scrolls them and the release snaps to a page. Expects `content` to be a child of the pager.
#pragma once

#include <algorithm>
#include <deque>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace quill {

// Snapping after a drag: the page nearest to where the drag left the view; but a swipe (the last 0.1 s of
// the drag moved at least swipeVelocity canvas units per second) that would stay on the page where the drag
// began goes one page on in the swipe's direction (a leftward swipe shows the next page). The page changes by
// one at most per swipe. While disabled it takes no drag and stands still on its page.
class ScrollSnapPager : public Component, public DragHandler {
public:
    // The pages' parent (laid out by Setup()).
    Ref<RectTransform> content;
    int startPage = 0;
    // How fast it settles on a page: the remaining distance shrinks by e^-snapSpeed per second.
    float snapSpeed = 12.0f;
    // Canvas units per second.
    float swipeVelocity = 500.0f;

    // Counts and lays out the pages (active children of `content`, side by side, each the pager's size) and
    // puts the view on the current page. Runs on its first frame; call it again after adding or removing pages.
    void Setup();

    int PageCount() const { return m_pageCount; }
    // The page it is on or moving to (while dragging: the page nearest the view).
    int CurrentPage() const;
    // One page on or back, animated; nothing at the last or first page.
    void NextPage();
    void PreviousPage();
    // An index out of range is clamped (logged as a warning).
    void GoToPage(int index, bool animated = true);

    bool IsDragging() const { return m_dragging; }
    // Moving toward its page after a drag or an animated GoToPage.
    bool IsSnapping() const { return !m_dragging && m_scroll != TargetScroll(); }

    // 0 shows the first page, 1 the last (0 with fewer than two pages).
    float HorizontalNormalizedPosition() const;
    // Moves the view there at once; it then settles on the nearest page, as after a drag.
    void SetHorizontalNormalizedPosition(float t);

    // Raised when a drag of the view begins and ends.
    Event<> OnDragStarted;
    Event<> OnDragFinished;
    // Raised with the new page index when the target page changes.
    Event<int> OnPageChanged;

    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

protected:
    void OnFirstFrame() override { Setup(); }
    void OnUpdate() override;
    void OnDisable() override;

private:
    float PageWidth() const;
    float TargetScroll() const { return static_cast<float>(m_targetPage) * PageWidth(); }
    float MaxScroll() const { return static_cast<float>(std::max(0, m_pageCount - 1)) * PageWidth(); }
    int NearestPage() const;
    void SetTarget(int page);
    void ApplyScroll();
    void AddSample();

    int m_pageCount = 0;
    int m_targetPage = 0;
    float m_scroll = 0.0f;  // canvas units from the first page
    bool m_dragging = false;
    bool m_setUp = false;
    int m_dragStartPage = 0;
    std::deque<std::pair<double, float>> m_samples;  // (unscaled time, scroll) during the drag
};

}  // namespace quill
