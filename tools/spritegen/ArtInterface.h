/*
 * Declares painters that draw directly onto a Canvas and return nothing, unlike the figure
 * builders. Most of the panels and bars take their size from the canvas, while the round controls
 * use fixed coordinates, so those expect a square one.
 */
#pragma once
// Interface pieces drawn to fill their rectangle (panels, buttons, bars).
#include "Art.h"

namespace spritegen::art {

void RoundedPanel(Canvas& c, Rgba face, Rgba rim, float radius, float rimWidth, float inset = 4);
void Button(Canvas& c, Rgba face);
void Bar(Canvas& c, Rgba face, bool track);
void Ribbon(Canvas& c, Rgba face);
void Frame(Canvas& c, Rgba metal, float width);
void Tile(Canvas& c, bool selected);
void WoodPanel(Canvas& c);
void Parchment(Canvas& c);
void DarkPanel(Canvas& c);
void Toggle(Canvas& c, bool on);
void Checkbox(Canvas& c, bool checked);
void RoundHudButton(Canvas& c, const Figure& icon);
void JoystickBase(Canvas& c);
void JoystickKnob(Canvas& c);
void MissionMarker(Canvas& c);
void Spinner(Canvas& c);
void MinimapFrame(Canvas& c);
void ViewCone(Canvas& c);

}  // namespace spritegen::art
