/*
 * Hands the command line to RunGame, whose result becomes the exit code.
 */
#include "app/game_app.h"

int main(int argc, char** argv) { return game::RunGame(argc, argv); }
