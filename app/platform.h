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
