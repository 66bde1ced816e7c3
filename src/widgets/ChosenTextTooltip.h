#pragma once

class QComboBox;

// Keeps the choice of a drop-down list of fixed width readable: when the chosen text is wider
// than the list's field (a long space type), the list shows it whole as its tooltip.
void showChosenTextWhenCut(QComboBox* list);

// The width in pixels that the list's style gives the chosen text, its arrow and frame taken off.
int chosenTextRoom(const QComboBox* list);
