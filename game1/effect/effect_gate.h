// The field state's gate on the visual effects.
#pragma once

// True while a menu, shop, terminal or mini-game owns the screen: effects
// are then neither run nor drawn.
bool field_effects_suppressed(void);
