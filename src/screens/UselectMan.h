#pragma once
// The hand-over screen shown before each human turn: "ВАШ ХОД" for the player named, the
// year, and in a hot-seat game of several humans the rulers with the time each has played.

#include <string>
#include <vector>

struct THandOverRow {
    std::string Ruler;
    std::string TimePlayed; // a time of day in the long time format
};

// One row per human player of a hot-seat game of more than one human (none otherwise): the
// ruler of the country the player owns and its time played. Selected is the row of the
// country whose turn it is (-1 when none is).
std::vector<THandOverRow> HandOverRows(int& Selected);
