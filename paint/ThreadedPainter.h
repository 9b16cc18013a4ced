// The threaded painter: a whole document written as ANSI escapes or an HTML page, its lines
// painted by several threads at once and written in order. The output is the same byte for
// byte whatever the number of threads.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "highlight/EditHighlighter.h"
#include "paint/TextWriters.h"
#include "paint/Themes.h"
#include "text/EditStringList.h"
#include "text/SystemResources.h"  // AvailableProcessors

namespace quill {

enum class TPaintFormat { pfAnsi, pfHtml };

// Whether the states stored with the lines are to be used (ssKnown: the editor's, after a
// scan) or the painter is to find them itself (ssUnknown: each thread's chunk of lines is
// painted from the start state as a guess, and a chunk whose guess was wrong is mended).
enum class TStartStates { ssUnknown, ssKnown };

// How the document is painted beyond the editor's colours.
struct TPaintOptions {
  TPaintLook look;
  bool lineNumbers = false;
  // For HTML; in class mode the class names come from the highlighter when none are given.
  THtmlOptions html;
};

using THighlighterFactory = std::function<std::unique_ptr<TCustomHighlighter>()>;
using TPaintSink = std::function<void(std::string_view)>;

class TThreadedPainter {
 public:
  // `make` gives each thread a highlighter of its own, all alike. `threads` 0 means one per
  // processor available, and one only for a small document. `title` names an HTML page.
  TThreadedPainter(TPaintFormat format, THighlighterFactory make, int threads,
                   std::string title = {});
  ~TThreadedPainter();
  TThreadedPainter(const TThreadedPainter&) = delete;
  TThreadedPainter& operator=(const TThreadedPainter&) = delete;

  // Sets how the next Paint looks (the editor's colours, no line numbers until then).
  void SetOptions(TPaintOptions options);

  // Starts the threads for a document of about `expectedBytes` bytes, so that they make their
  // highlighters while the document is still being read. Optional; once for each Paint.
  void Prepare(size_t expectedBytes);

  // Writes the whole document (`bytes`: its size, as far as known) into the sink, in pieces.
  // An exception from the sink stops the threads before it leaves, so the lines may go at
  // once. With ssKnown the states stored with the lines are used as they stand.
  void Paint(const TEditStringList& lines, size_t bytes, TStartStates states,
             const TPaintSink& sink);

  // Writes the regular file open as `fd`, of `size` bytes when it was measured, exactly as
  // Paint writes the same bytes loaded into a line store, but read in chunks into buffers that
  // serve chunk after chunk: memory stays bounded whatever the size. With line numbers the
  // file is read twice (the first pass counts the lines and decides the decoding for the whole
  // file); without, each chunk is read once and painted as it is read: ASCII paints the same
  // in either decoding, and the decoding is decided for the whole file (the chunks not read
  // yet checked then) when the first chunk with other bytes is to be written. Returns
  // false when the file did not read the same throughout, because it changed while it was
  // read (shorter, longer, or other lines than the first pass found): what was read is
  // painted all the same, and nothing is read past `size`. Read errors raise
  // std::system_error, more lines than an int counts or a line longer std::length_error.
  bool PaintFile(int fd, size_t size, const TPaintSink& sink);

  // The bytes of text in each chunk that a thread paints at a time (default, or 0: by the
  // document's size); small values cut the document at many places (tests).
  void SetChunkBytes(size_t bytes);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quill
