/*
 * Encodes interleaved float samples with libvorbis and writes the resulting Ogg pages to a file.
 * Data moves from the sample vector through the analysis buffers, blocks and packets into the
 * stream, which groups packets into pages. The order is fixed: set up the encoder, write the three
 * headers, feed the audio in portions while draining after each one, signal the end, then flush
 * what is left. One OggEncoder carries the state through all of this and releases it on every
 * return path.
 */
#include "writers/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>

namespace writers {

namespace {

// The encoder's whole state, torn down in reverse order of set-up whatever step failed.
struct OggEncoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // Each flag is raised only after its set-up calls, so an early return never clears a structure
  // that was not initialised. infoReady also covers the comment, and dspReady also covers the
  // block.
  bool infoReady = false, dspReady = false, streamReady = false;

  ~OggEncoder() {
    if (streamReady) ogg_stream_clear(&stream);
    if (dspReady) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    if (infoReady) {
      vorbis_comment_clear(&comment);
      vorbis_info_clear(&info);
    }
  }
};

bool WritePage(FILE* file, const ogg_page& page) {
  return std::fwrite(page.header, 1, page.header_len, file) == static_cast<size_t>(page.header_len) &&
         std::fwrite(page.body, 1, page.body_len, file) == static_cast<size_t>(page.body_len);
}

// Hands every finished block to the stream and writes every full page.
bool DrainBlocks(OggEncoder& encoder, FILE* file) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1) {
    // No packet is requested here because packets come out of the bitrate layer: the block is
    // added to it and the loop below collects what it has ready.
    vorbis_analysis(&encoder.block, nullptr);
    vorbis_bitrate_addblock(&encoder.block);
    while (vorbis_bitrate_flushpacket(&encoder.dsp, &packet)) {
      ogg_stream_packetin(&encoder.stream, &packet);
      // Pages come out only once enough data has gathered; the remainder stays in the stream for a
      // later call or the final flush.
      while (ogg_stream_pageout(&encoder.stream, &page)) {
        if (!WritePage(file, page)) return false;
      }
    }
  }
  return true;
}

}  // namespace

bool WriteOggVorbis(const char* path, int channels, long samplesPerSec, const std::vector<float>& interleaved,
                    float quality, int serialNumber) {
  if (channels < 1 || samplesPerSec <= 0) return false;
  OggEncoder encoder;
  vorbis_info_init(&encoder.info);
  vorbis_comment_init(&encoder.comment);
  // Raised before the encoder checks the settings, so that a refusal on the next line still
  // releases both structures.
  encoder.infoReady = true;
  if (vorbis_encode_init_vbr(&encoder.info, channels, samplesPerSec, quality) != 0) return false;
  vorbis_comment_add_tag(&encoder.comment, "ENCODER", "Orvel writers");
  vorbis_analysis_init(&encoder.dsp, &encoder.info);
  vorbis_block_init(&encoder.dsp, &encoder.block);
  encoder.dspReady = true;
  ogg_stream_init(&encoder.stream, serialNumber);
  encoder.streamReady = true;

  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool ok = true;

  ogg_packet identification, comments, codebooks;
  vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &identification, &comments, &codebooks);
  ogg_stream_packetin(&encoder.stream, &identification);
  ogg_stream_packetin(&encoder.stream, &comments);
  ogg_stream_packetin(&encoder.stream, &codebooks);
  // Flushing, instead of waiting for full pages, pushes the headers out now, so the first audio
  // packet begins on a fresh page as Vorbis in Ogg requires.
  ogg_page page;
  while (ok && ogg_stream_flush(&encoder.stream, &page)) ok = WritePage(file, page);

  // An incomplete last frame is dropped: 7 samples in 2 channels make 3 frames.
  const long frames = static_cast<long>(interleaved.size() / static_cast<size_t>(channels));
  const long framesPerWrite = 4096;
  for (long first = 0; ok && first < frames; first += framesPerWrite) {
    // The last portion may be shorter: 10000 frames go in as 4096, 4096 and 1808.
    const long count = frames - first < framesPerWrite ? frames - first : framesPerWrite;
    float** buffers = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(count));
    for (long frame = 0; frame < count; ++frame) {
      for (int channel = 0; channel < channels; ++channel) {
        buffers[channel][frame] = interleaved[static_cast<size_t>((first + frame) * channels + channel)];
      }
    }
    vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(count));
    ok = DrainBlocks(encoder, file);
  }
  if (ok) {
    // Sent even when there were no samples. It lets the encoder finish the audio it was holding
    // back for more input, which the drain below then collects.
    vorbis_analysis_wrote(&encoder.dsp, 0);  // end of stream
    ok = DrainBlocks(encoder, file);
  }
  while (ok && ogg_stream_flush(&encoder.stream, &page)) ok = WritePage(file, page);
  // Closed whether or not writing succeeded. Its result counts because buffered bytes may reach
  // the disk only here.
  const bool closed = std::fclose(file) == 0;
  return ok && closed;
}

}  // namespace writers
