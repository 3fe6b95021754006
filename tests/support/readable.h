// What a screen reader finds in the game, as the tests expect it, typed once
// for the tests in process and those on the accessibility bus: the main
// window's children in reading order, the commands and what they do, the
// help's pages and the info dialog from the top, and the words of the game.
#pragma once

#include "version.h"

#include <string>
#include <vector>

namespace readable {

// What a control is to a screen reader.
enum class Role { statusBar, pushButton, table, pageTabList, text, label, image };

struct Child {
    Role role;
    std::string name;
    std::string text = {}; // of a text, where the test reads it
};

inline std::string turnOf(int player) {
    return player == 1 ? "Spieler 1 (Gelb) ist am Zug" : "Spieler 2 (Blau) ist am Zug";
}
inline std::string place(int column, int row) {
    return "Spalte " + std::to_string(column) + ", Reihe " + std::to_string(row);
}

inline const std::string checkName = "Auf vier in einer Reihe prüfen";
inline const std::string winName = "Spiel sofort beenden, ohne Sieger";

struct Command {
    std::string name, whatItDoes;
};
inline const std::vector<Command> commands = {
    {"Neues Spiel", "Leert das Brett; Spieler 1 (Gelb) beginnt"},
    {"Hilfe", "Öffnet die Hilfe zu Spielverlauf, Bedienung und Rechten"},
    {"Info", "Öffnet das Fenster mit Version und Hersteller"},
    {"Beenden", "Beendet das Programm ohne Nachfrage"},
};

// The main window's children at the start of a game.
inline std::vector<Child> mainWindowAtStart() {
    std::vector<Child> children{{Role::statusBar, turnOf(1)}};
    for (int column = 1; column <= 8; ++column)
        children.push_back({Role::pushButton, "Spalte " + std::to_string(column)});
    children.push_back({Role::table, "Spielbrett"});
    for (const Command& command : commands)
        children.push_back({Role::pushButton, command.name});
    children.push_back({Role::pushButton, checkName});
    children.push_back({Role::pushButton, winName});
    return children;
}

inline const std::string helpPages = "Hilfeseiten";
inline const std::vector<std::string> pages = {"Spielverlauf", "Bedienung", "Rechte",
                                               "MOLVA-Software"};
inline const std::string emptyPage = "Diese Seite ist leer.";

// The info dialog's children from the top.
inline const std::vector<Child> infoFromTheTop = {
    {Role::label, "ZARVEL Version " ZARVEL_VERSION},
    {Role::label, "ZARVEL wurde programmiert von MOLVA-Software GmbH"},
    {Role::image, "Logo MOLVA-Software"},
    {Role::text, "Rechtsform", "GmbH"},
    {Role::text, "Webadresse", "www.molva-software.example"},
    {Role::pushButton, "OK"},
};

} // namespace readable
