/*
 * Keeps the bar's recorded states in step with its drawn looks, with every change going through
 * SetState.
 */
#include "NavBar.h"

#include "startup/GlobalsU.h"

void TNavBar::SetState(int Tag, std::uint8_t State)
{
    if (Tag < 1 || Tag > 5 || FStates[std::size_t(Tag)] == State)
        return;
    FStates[std::size_t(Tag)] = State;
    if (TImage* Image = Button(Tag))
        ShowNavButtonLook(Image, Tag, State);
}

// Afterwards only Tag can be other than normal.
void TNavBar::HighlightOnly(int Tag, bool Inert)
{
    for (int Other = 1; Other <= 5; ++Other)
        if (Other != Tag)
            SetState(Other, 2);
    if (!Inert)
        SetState(Tag, 1);
}

void TNavBar::AllNormal()
{
    for (int Tag = 1; Tag <= 5; ++Tag)
        SetState(Tag, 2);
}
