// Which link, picture frame and close mark light up as the mouse moves over the card.
#pragma once

namespace authorcard {

enum class Tint { Red, Blue, ButtonFace };

// The places of the card that react to the mouse.
enum class HoverSpot {
  EmailLink,    // Label6
  PageLink,     // Label14
  AddressGroup, // group " Adresy e-mail "
  Body,         // Panel1
  Picture1,     // Image1
  Picture2,     // Image2
  CloseButton,  // Zamknij
  CloseShadow,  // Panel2_S
  Window,       // Form1 itself
};

struct HoverState {
  Tint emailLink = Tint::Blue;
  Tint pageLink = Tint::Blue;
  Tint pictureFrame1 = Tint::ButtonFace;
  Tint pictureFrame2 = Tint::ButtonFace;
  Tint closeMark = Tint::Blue;
  bool operator==(const HoverState&) const = default;
};

// The state after the mouse has moved over the spot; what the spot does not touch stays.
HoverState hoverOver(HoverState state, HoverSpot spot);

} // namespace authorcard
