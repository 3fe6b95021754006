// The gate that every call a client makes to the program's objects on the
// accessibility bus passes before the toolkit's bridge answers it. The bridge
// (Qt 6.4) takes each call as well formed: it reads arguments that a call does
// not have (a `GetAll` of the properties has one where it reads two), and
// answers a call of any interface through that interface of the object,
// whether the object has it or not (a cell has no table interface, and
// crashed on a table's question). So the gate lets through only what the
// bridge says it answers, for the interfaces the object has, with exactly the
// arguments it declares; it answers `GetAll` itself, with what `Get` answers
// for each property, and answers the setting of the application's id, which
// the bridge takes without an answer; everything else gets an error, as D-Bus
// has them, and nothing is printed.
#pragma once

// From now on the gate stands in front of the bridge whenever it connects.
void gateTheBridge();
