#pragma once
// The media libraries' own messages (an encoder's statistics, a decoder's complaints about a
// damaged file) go into the program's log, each line with its level, and never to the terminal,
// which keeps the program's own warnings and errors. Called before the libraries are first used;
// calls after the first do nothing.

void RouteMediaLibraryLog();
