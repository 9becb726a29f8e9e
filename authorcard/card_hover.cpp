/*
 * Maps a mouse position on the author card to the tints of its five marks, as a pure function. The
 * state comes in by value, the spot's case overwrites only the marks it names, and the copy goes
 * back to the caller.
 */
#include "authorcard/card_hover.h"

namespace authorcard {

HoverState hoverOver(HoverState state, HoverSpot spot) {
  switch (spot) {
  case HoverSpot::EmailLink:
    state.emailLink = Tint::Red;
    state.pageLink = Tint::Blue;
    break;
  case HoverSpot::PageLink:
    state.emailLink = Tint::Blue;
    state.pageLink = Tint::Red;
    break;
  case HoverSpot::AddressGroup:
    state.emailLink = state.pageLink = Tint::Blue;
    state.pictureFrame1 = state.pictureFrame2 = Tint::ButtonFace;
    break;
  case HoverSpot::Body:
    state.emailLink = state.pageLink = Tint::Blue;
    state.pictureFrame1 = state.pictureFrame2 = Tint::ButtonFace;
    state.closeMark = Tint::Blue;
    break;
  case HoverSpot::Picture1:
    state.pictureFrame1 = Tint::Red;
    state.pictureFrame2 = Tint::ButtonFace;
    break;
  case HoverSpot::Picture2:
    state.pictureFrame1 = Tint::ButtonFace;
    state.pictureFrame2 = Tint::Red;
    break;
  case HoverSpot::CloseButton:
  case HoverSpot::CloseShadow:
    state.closeMark = Tint::Red;
    break;
  // The window itself resets only the close mark; the links and frames keep whatever tint they
  // had.
  case HoverSpot::Window:
    state.closeMark = Tint::Blue;
    break;
  }
  return state;
}

} // namespace authorcard
