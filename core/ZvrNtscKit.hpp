#pragma once
// A small model of composite video for the console's picture: every colour of a 512-colour
// palette is encoded as luma plus a colour subcarrier at the line's burst phase, then decoded
// the way a television does, with luma and chroma filters that leak into each other. The
// response of each input pixel is kept as a kernel, so a row is a sum of kernels: every 3
// input pixels give 7 output pixels (256 become 602).

#include <cstdint>

// Every level runs from -1 to 1, with 0 the neutral setting.
struct vud_ntsc_setup_t {
  double hue;         // rotation of the colours, -1..1 is -180..180 degrees
  double saturation;  // -1 grey, 1 twice the colour
  double contrast;
  double brightness;
  double sharpness;              // edge enhancement of luma; -1 softens
  double gamma;                  // 1 lightens the midtones, -1 darkens them
  double resolution;             // luma bandwidth
  double artifacts;              // luma detail decoded as colour; -1 none
  double fringing;               // colour signal left in luma (dot crawl); -1 none
  double bleed;                  // chroma bandwidth; 1 smears colour furthest
  int merge_fields;              // blends each burst phase with the next, as two fields seen together
  const float* decoder_matrix;   // 6 factors of I and Q for red, green and blue; null: standard
  unsigned char* palette_out;    // null, or 512 RGB triples of each colour as a flat field
  const unsigned char* palette;  // 512 RGB triples to encode
};

enum : unsigned {
  vud_ntsc_palette_size = 512,
  vud_ntsc_burst_count = 3,
  vud_ntsc_in_chunk = 3,
  vud_ntsc_out_chunk = 7,
  // A pixel's response reaches into the output block of its own group and the two after.
  vud_ntsc_kernel_blocks = 3,
  vud_ntsc_block_size = 8,  // 7 samples, padded for the adders
  vud_ntsc_fraction_bits = 5
};

// [block][red, green, blue][sample], in output levels of 1 / 2^fraction_bits.
using vud_ntsc_kernel_t = std::int16_t[vud_ntsc_kernel_blocks][3][vud_ntsc_block_size];

// Aligned so that every 8-lane row of a kernel starts on a 16-byte vector.
struct alignas(16) vud_ntsc_t {
  vud_ntsc_kernel_t kernels[vud_ntsc_palette_size][vud_ntsc_burst_count][vud_ntsc_in_chunk];
};

// Fills the kernel table from the setup record; does nothing without a table, record or palette.
void vud_ntsc_init(vud_ntsc_t* table, const vud_ntsc_setup_t* setup);

namespace Vud {
namespace Core {
namespace Ntsc {

// Output pixels of a row of inWidth input pixels fed as the row procedure does.
constexpr unsigned OutWidth(unsigned inWidth) { return (inWidth / vud_ntsc_in_chunk + 1) * vud_ntsc_out_chunk; }

// One row through the kernels: begin with the first three input colours (no output), then
// each Feed of three more makes the next 7 output pixels, which Emit writes.
class Row {
 public:
  Row(const vud_ntsc_t& table, unsigned burstPhase, unsigned c0, unsigned c1, unsigned c2);

  void Feed(unsigned c0, unsigned c1, unsigned c2);

  // Packs as 0x00RRGGBB (32), RGB 5:6:5 (16) or RGB 5:5:5 (15).
  template <unsigned DEPTH, typename Pixel>
  void Emit(Pixel* out) const;

 private:
  using Group = const vud_ntsc_kernel_t* [vud_ntsc_in_chunk];

  // The response of no signal, before the row begins.
  static constexpr vud_ntsc_kernel_t silence = {};

  const vud_ntsc_kernel_t (*kernels)[vud_ntsc_burst_count][vud_ntsc_in_chunk];
  unsigned phase;
  // groups[0] the newest; older groups contribute their later blocks.
  Group groups[vud_ntsc_kernel_blocks];
};

inline Row::Row(const vud_ntsc_t& table, unsigned burstPhase, unsigned c0, unsigned c1, unsigned c2)
    : kernels(table.kernels), phase(burstPhase % vud_ntsc_burst_count) {
  for (Group& group : groups)
    for (const vud_ntsc_kernel_t*& kernel : group) kernel = &silence;
  Feed(c0, c1, c2);
}

inline void Row::Feed(unsigned c0, unsigned c1, unsigned c2) {
  for (unsigned age = vud_ntsc_kernel_blocks - 1; age > 0; --age)
    for (unsigned k = 0; k < vud_ntsc_in_chunk; ++k) groups[age][k] = groups[age - 1][k];
  constexpr unsigned MASK = vud_ntsc_palette_size - 1;
  groups[0][0] = &kernels[c0 & MASK][phase][0];
  groups[0][1] = &kernels[c1 & MASK][phase][1];
  groups[0][2] = &kernels[c2 & MASK][phase][2];
}

template <unsigned DEPTH, typename Pixel>
void Row::Emit(Pixel* out) const {
  static_assert(DEPTH == 32 || DEPTH == 16 || DEPTH == 15, "32, 16 or 15 bits");
  constexpr unsigned LANES = 3 * vud_ntsc_block_size;
  std::int32_t sums[LANES];
  for (std::int32_t& sum : sums) sum = 1 << (vud_ntsc_fraction_bits - 1);
  for (unsigned age = 0; age < vud_ntsc_kernel_blocks; ++age) {
    for (unsigned k = 0; k < vud_ntsc_in_chunk; ++k) {
      const std::int16_t* lanes = (*groups[age][k])[age][0];
      for (unsigned i = 0; i < LANES; ++i) sums[i] += lanes[i];
    }
  }
  const auto level = [&sums](unsigned channel, unsigned j) {
    const int value = sums[channel * vud_ntsc_block_size + j] >> vud_ntsc_fraction_bits;
    return static_cast<unsigned>(value < 0 ? 0 : value > 255 ? 255 : value);
  };
  for (unsigned j = 0; j < vud_ntsc_out_chunk; ++j) {
    const unsigned r = level(0, j), g = level(1, j), b = level(2, j);
    if (DEPTH == 32)
      out[j] = static_cast<Pixel>(r << 16 | g << 8 | b);
    else if (DEPTH == 16)
      out[j] = static_cast<Pixel>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
    else
      out[j] = static_cast<Pixel>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
  }
}

// Whether every sum that a row can make from this table fits in 16 bits: the sum of each
// lane's largest (and smallest) kernel value over all colours, for every burst phase. Then
// 16-bit lanes, which wrap but end on the true sum, give the very pixels of 32-bit sums.
bool FitsNarrowSums(const vud_ntsc_t& table);

// A whole row fed as Row is (border twice, in[0], in[1..] three at a time, border three times)
// with the sums in 16-bit lanes, eight to a vector; only exact when FitsNarrowSums holds.
// inWidth - 1 must be a multiple of 3; writes OutWidth(inWidth) pixels.
template <unsigned DEPTH, typename Pixel>
void NarrowRow(const vud_ntsc_t& table, unsigned burstPhase, const std::uint16_t* in, unsigned inWidth,
               unsigned border, Pixel* out);

namespace Narrow {

enum : unsigned { CHANNELS = 3, BLOCK = vud_ntsc_block_size };
static_assert(sizeof(vud_ntsc_kernel_t) % 16 == 0 && BLOCK * sizeof(std::int16_t) == 16,
              "every eight lanes of a kernel on a 16-byte boundary of the aligned table");

using Kernels = const vud_ntsc_kernel_t* [vud_ntsc_kernel_blocks][vud_ntsc_in_chunk];
using Sums = std::int16_t[CHANNELS][BLOCK];

// One group's seven pixels (and a padding lane) per channel: the newest group's block 0, the
// one before's block 1, the one before that's block 2. The truncation to 16 bits lets the
// compiler keep every add in 16-bit lanes.
inline void Sum(const Kernels& groups, Sums& sums) {
  // The table is aligned, so the adds can take their rows straight from memory.
  const auto at = [&groups](unsigned age, unsigned k) -> const vud_ntsc_kernel_t& {
    return *static_cast<const vud_ntsc_kernel_t*>(__builtin_assume_aligned(groups[age][k], 16));
  };
  const vud_ntsc_kernel_t &a0 = at(0, 0), &a1 = at(0, 1), &a2 = at(0, 2);
  const vud_ntsc_kernel_t &b0 = at(1, 0), &b1 = at(1, 1), &b2 = at(1, 2);
  const vud_ntsc_kernel_t &c0 = at(2, 0), &c1 = at(2, 1), &c2 = at(2, 2);
  for (unsigned ch = 0; ch < CHANNELS; ++ch)
    for (unsigned j = 0; j < BLOCK; ++j)
      sums[ch][j] = static_cast<std::int16_t>((1 << (vud_ntsc_fraction_bits - 1)) + a0[0][ch][j] + a1[0][ch][j] +
                                              a2[0][ch][j] + b0[1][ch][j] + b1[1][ch][j] + b2[1][ch][j] +
                                              c0[2][ch][j] + c1[2][ch][j] + c2[2][ch][j]);
}

// All eight lanes of a block packed, clamped to 0..255 per channel first.
template <unsigned DEPTH, typename Pixel>
inline void Pack(const Sums& sums, Pixel* out) {
  for (unsigned j = 0; j < BLOCK; ++j) {
    std::int16_t r = static_cast<std::int16_t>(sums[0][j] >> vud_ntsc_fraction_bits);
    std::int16_t g = static_cast<std::int16_t>(sums[1][j] >> vud_ntsc_fraction_bits);
    std::int16_t b = static_cast<std::int16_t>(sums[2][j] >> vud_ntsc_fraction_bits);
    r = r < 0 ? std::int16_t(0) : r > 255 ? std::int16_t(255) : r;
    g = g < 0 ? std::int16_t(0) : g > 255 ? std::int16_t(255) : g;
    b = b < 0 ? std::int16_t(0) : b > 255 ? std::int16_t(255) : b;
    const std::uint16_t ur = static_cast<std::uint16_t>(r), ug = static_cast<std::uint16_t>(g),
                        ub = static_cast<std::uint16_t>(b);
    if (DEPTH == 32)
      out[j] = static_cast<Pixel>(std::uint32_t{ur} << 16 | std::uint16_t(ug << 8 | ub));
    else if (DEPTH == 16)
      out[j] = static_cast<Pixel>((ur & 0xF8) << 8 | (ug & 0xFC) << 3 | ub >> 3);
    else
      out[j] = static_cast<Pixel>((ur & 0xF8) << 7 | (ug & 0xF8) << 2 | ub >> 3);
  }
}

}  // namespace Narrow

template <unsigned DEPTH, typename Pixel>
void NarrowRow(const vud_ntsc_t& table, unsigned burstPhase, const std::uint16_t* in, unsigned inWidth,
               unsigned border, Pixel* out) {
  static_assert(DEPTH == 32 || DEPTH == 16 || DEPTH == 15, "32, 16 or 15 bits");
  alignas(16) static constexpr vud_ntsc_kernel_t silence = {};
  constexpr unsigned MASK = vud_ntsc_palette_size - 1;
  const auto& kernels = table.kernels;
  const unsigned phase = burstPhase % vud_ntsc_burst_count;
  Narrow::Kernels groups;
  for (auto& group : groups)
    for (const vud_ntsc_kernel_t*& kernel : group) kernel = &silence;
  const auto feed = [&groups, &kernels, phase](unsigned c0, unsigned c1, unsigned c2) {
    for (unsigned age = vud_ntsc_kernel_blocks - 1; age > 0; --age)
      for (unsigned k = 0; k < vud_ntsc_in_chunk; ++k) groups[age][k] = groups[age - 1][k];
    groups[0][0] = &kernels[c0 & MASK][phase][0];
    groups[0][1] = &kernels[c1 & MASK][phase][1];
    groups[0][2] = &kernels[c2 & MASK][phase][2];
  };

  alignas(16) Narrow::Sums sums;
  feed(border, border, in[0]);
  // Every block writes eight pixels; the eighth is the next block's first and is written again.
  const unsigned count = (inWidth - 1) / vud_ntsc_in_chunk;
  for (unsigned group = 0; group < count; ++group, out += vud_ntsc_out_chunk) {
    const std::uint16_t* colors = in + 1 + group * vud_ntsc_in_chunk;
    feed(colors[0], colors[1], colors[2]);
    Narrow::Sum(groups, sums);
    Narrow::Pack<DEPTH>(sums, out);
  }
  // The last block's eighth would lie past the row.
  feed(border, border, border);
  Narrow::Sum(groups, sums);
  Pixel last[Narrow::BLOCK];
  Narrow::Pack<DEPTH>(sums, last);
  for (unsigned j = 0; j < vud_ntsc_out_chunk; ++j) out[j] = last[j];
}

}  // namespace Ntsc
}  // namespace Core
}  // namespace Vud
