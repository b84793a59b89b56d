#pragma once

class QTextDocument;

// What the help viewer can lay out in time. A text view lays out every paragraph it shows in
// one piece, breaks a long unbroken word in time that grows with the square of its length,
// and needs time for every paragraph and every character; a help document is a file that
// anyone can replace. So the viewer shows a document cut to these limits.
namespace LayoutLimits {

// Measured on the 2-core development machine so that the whole document is laid out within
// about a second: see bench/bench_help.cpp.
inline constexpr int maximumParagraphs = 100000;
inline constexpr int maximumCharacters = 1200000;
// A longer paragraph is shown as several, broken after a blank in its second half (or, with
// none there, at this length).
inline constexpr int longestParagraph = 4096;

// Cuts the document to the limits: long paragraphs are broken up, and whatever lies beyond
// the limits is removed and replaced by a paragraph that says so. Returns whether anything
// was left out.
bool fit(QTextDocument *document);

} // namespace LayoutLimits
