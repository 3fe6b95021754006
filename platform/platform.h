// Which of the toolkit's platform plugins the program runs with, chosen
// before the toolkit starts. The game draws every pixel of its windows
// itself, so a desktop's theme plugin has nothing to give it but the
// double-click time, and costs it more than the whole game.
#pragma once

// Before the toolkit starts: on a desktop whose theme plugin would load a
// whole other toolkit (GNOME, Xfce and their kin), the toolkit's own theme for
// that desktop serves instead. A theme the user asked for
// (QT_QPA_PLATFORMTHEME) is left as it is.
void leaveOutTheDesktopThemePlugin();

// Once the display is open: what the theme plugin left out would have taken
// from the desktop, the double-click time, is taken from it here.
void takeWhatTheThemePluginWouldHave();

// Before the toolkit starts, when the user has not chosen the platform
// (QT_QPA_PLATFORM): under a Wayland compositor that can neither put the
// windows where the game asks nor draw its own frames around them, while an
// X server serves beside it (Xwayland), the game runs on that X server, where
// both are had; under one that places and frames the game's windows alike
// either way (sway), natively, where a scaled screen shows it sharp, and
// framed by the compositor alone.
void chooseThePlatform();

// When the X server chosen above does not let the game in (it asks for a
// key the game does not have), the game starts again natively, as the
// toolkit would have had it: never returns then. Does nothing otherwise.
// Until then, what the X library prints of a refusal is held back.
void startAgainNativelyIfTheXServerRefused();

// The display is open: whatever the program prints is printed again.
void displayOpened();
