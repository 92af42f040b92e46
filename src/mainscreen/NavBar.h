#pragma once
// The navigation bar's record of its buttons, shared by the main window and
// the side screens: which image shows each button (by its number on the
// bar: 1 Help, 2 Contents, 3 Quit, 4 Logo, 5 Contact), and the state each
// last showed (0 pressed, 1 rollover, 2 normal). A state equal to the
// recorded one changes nothing, so no picture is drawn twice.

#include <array>
#include <cstdint>

class TImage;

class TNavBar {
public:
    using TStates = std::array<std::uint8_t, 6>; // buttons 1..5

    // States is the form's own record, which the bar keeps up to date.
    explicit TNavBar(TStates& States) : FStates(States) {}

    // Image shows button Tag; a screen without that button binds none.
    void Bind(int Tag, TImage* Image) { FButtons[std::size_t(Tag)] = Image; }
    TImage* Button(int Tag) const { return Tag >= 1 && Tag <= 5 ? FButtons[std::size_t(Tag)] : nullptr; }

    // Records State for button Tag and shows its look; nothing when that is
    // already the recorded state. Other tags are ignored.
    void SetState(int Tag, std::uint8_t State);
    // The other buttons back to normal first (in order), then Tag's
    // rollover unless Tag is Inert (a screen's own button).
    void HighlightOnly(int Tag, bool Inert = false);
    // Every button back to normal, 1 to 5 in order.
    void AllNormal();

private:
    TStates& FStates;
    std::array<TImage*, 6> FButtons{};
};
