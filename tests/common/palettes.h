/*
 * Builds two dark QPalettes for tests that draw in dark themes. breezeDark starts from a copy of
 * adwaitaDark and replaces the window, field, button, text and highlight colours, so it keeps
 * adwaitaDark's HighlightedText. Both return by value, so each call gives a fresh palette that a
 * test may change freely.
 */
#pragma once

// The colours of dark desktop themes, for tests that draw in them: Adwaita dark's (GNOME) and
// Breeze Dark's (KDE) windows, fields, text and selection.
#include <QColor>
#include <QPalette>

inline QPalette adwaitaDark()
{
    // Starts from a default-constructed palette, so roles not set below keep whatever that palette
    // holds.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(238, 238, 236));
    dark.setColor(QPalette::Base, QColor(45, 45, 45));
    dark.setColor(QPalette::AlternateBase, QColor(50, 50, 50));
    dark.setColor(QPalette::Text, QColor(238, 238, 236));
    dark.setColor(QPalette::Button, QColor(60, 60, 60));
    dark.setColor(QPalette::ButtonText, QColor(238, 238, 236));
    dark.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    // The setColor calls above name no group, so they set the role in every group; only the
    // Disabled group's Text gets its own colour.
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(145, 145, 144));
    return dark;
}

inline QPalette breezeDark()
{
    QPalette dark = adwaitaDark();
    dark.setColor(QPalette::Window, QColor(0x20, 0x23, 0x26));
    dark.setColor(QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
    dark.setColor(QPalette::Base, QColor(0x1b, 0x1e, 0x20));
    dark.setColor(QPalette::AlternateBase, QColor(0x23, 0x26, 0x29));
    dark.setColor(QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
    dark.setColor(QPalette::Button, QColor(0x29, 0x2c, 0x30));
    dark.setColor(QPalette::ButtonText, QColor(0xfc, 0xfc, 0xfc));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    return dark;
}
