#pragma once
// Ending from outside: SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C) ask the game to
// end through its normal shutdown, so the player's files are written; a second one ends the
// process at once.
namespace platform {

// Installs the handlers for the life of the process.
void CatchTerminationSignals();
// True once one of those signals arrived.
bool TerminationRequested();

}  // namespace platform
