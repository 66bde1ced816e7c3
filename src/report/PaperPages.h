#pragma once

#include <QtGlobal>

#include <functional>

class QPagedPaintDevice;
class QPainter;

// What every report does on paper, whatever it draws.
namespace paperPages {

// A length in tenths of a millimetre, as the margins are given, in the device's pixels at
// `dpi`; a negative one is none.
qreal fromTenths(int tenths, qreal dpi);

// Draws `pages` pages (at least one) `copies` times on the device the painter is open on, each
// by `paintPage` with its number from 1, measured from the paper's corner. False as soon as a
// page cannot be started or drawn.
bool paintCopies(QPainter& painter, QPagedPaintDevice& device, int pages, int copies,
                 const std::function<void(int page)>& paintPage);

} // namespace paperPages
