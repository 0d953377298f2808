#pragma once

// Parameters of the LHA archiver's -lh5- method, shared by the decoder and the maker's encoder:
// LZ77 over an 8 KiB window, coded in blocks with static Huffman codes.
namespace tavrin::lh5 {

inline constexpr int WindowSize = 8192; // positions are taken modulo this
inline constexpr int WindowMask = WindowSize - 1;
inline constexpr int MinMatch = 3;
inline constexpr int MaxMatch = 256;
inline constexpr int NC = 256 + MaxMatch - MinMatch + 1; // literals 0..255, then match lengths: 510
inline constexpr int NP = 14;                            // position codes: bit lengths 0..13 of distance - 1
inline constexpr int NT = 19;      // code-length code: 0..2 zero runs, 3..18 lengths 1..16
inline constexpr int CBIT = 9;     // width of the count of character code lengths
inline constexpr int TBIT = 5;     // width of the count of code-length code lengths
inline constexpr int PBIT = 4;     // width of the count of position code lengths
inline constexpr int TSpecial = 3; // after this many code-length lengths, a 2-bit zero run
inline constexpr int MaxCodeLength = 16;
inline constexpr int MaxBlockSymbols = 65535; // the block's symbol count is a 16-bit field

} // namespace tavrin::lh5
