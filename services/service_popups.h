#pragma once

namespace game {

class InternetConnectionChecking;
class ScreenSleepChecker;

/// The popup that covers the game while there is no connection: a dimmed screen, a board with a crossed-out
/// signal, a title and a line saying play goes on when the connection is back. It has no button: the next
/// successful check closes it.
InternetConnectionChecking* BuildInternetConnectionPopup();
/// The popup shown after INTERVALSHOW seconds of play without a touch: a board asking whether the player is
/// still there, with the button that closes it and lets play go on.
ScreenSleepChecker* BuildScreenSleepPopup(float intervalShow);

}  // namespace game
