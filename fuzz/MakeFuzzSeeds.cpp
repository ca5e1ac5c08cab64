// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the seed corpus of the play-path fuzz target into a folder: a short tone in every wave
// encoding libsndfile can write, then copies with damaged headers (absurd rates and channel counts,
// impossible block sizes, huge declared sizes) and truncations. All written here, nothing fetched.
//
// Usage: MakeFuzzSeeds <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sndfile.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

struct Encoding {
    const char* name;
    int format;
    int channels;
    int rate;
    bool tagged = false; // with a title and an artist: a LIST INFO chunk
};

const Encoding encodings[] = {
    {"pcm_u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000},
    {"pcm16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000},
    {"pcm16_tagged", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, true},
    {"rf64_tagged", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 1, 8000, true},
    {"pcm24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 8000},
    {"pcm32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1, 8000},
    {"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 8000},
    {"double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 8000},
    {"ulaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000},
    {"alaw", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 8000},
    {"ima_adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 8000},
    {"ms_adpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2, 8000},
    {"gsm610", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000},
    {"g721", SF_FORMAT_WAV | SF_FORMAT_G721_32, 1, 8000},
    {"ext_pcm16_6ch", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 6, 8000},
    {"ext_float", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 2, 8000},
    {"ext_pcm24_3ch", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 3, 8000},
    {"ima_adpcm_mono", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 44100},
    {"ms_adpcm_mono", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 1, 44100},
    {"ext_ulaw", SF_FORMAT_WAVEX | SF_FORMAT_ULAW, 1, 8000},
    {"rf64_pcm16", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, 8000},
    {"rf64_float", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, 1, 8000},
    {"rf64_ulaw", SF_FORMAT_RF64 | SF_FORMAT_ULAW, 1, 8000},
    {"w64_float", SF_FORMAT_W64 | SF_FORMAT_FLOAT, 2, 8000},
    {"w64_pcm24", SF_FORMAT_W64 | SF_FORMAT_PCM_24, 2, 8000},
    {"w64_ima_adpcm", SF_FORMAT_W64 | SF_FORMAT_IMA_ADPCM, 1, 8000},
    {"w64_gsm610", SF_FORMAT_W64 | SF_FORMAT_GSM610, 1, 8000},
};

constexpr int ToneFrames = 600;

// A tone written through libsndfile into a temporary file, returned as bytes; empty when
// libsndfile does not write this encoding.
Bytes Tone(const Encoding& e, const fs::path& scratch)
{
    SF_INFO info{};
    info.samplerate = e.rate;
    info.channels = e.channels;
    info.format = e.format;
    if (!sf_format_check(&info))
        return {};
    SNDFILE* file = sf_open(scratch.c_str(), SFM_WRITE, &info);
    if (!file)
        return {};
    if (e.tagged) {
        sf_set_string(file, SF_STR_TITLE, "Tone");
        sf_set_string(file, SF_STR_ARTIST, "Tonkaro");
    }
    std::vector<float> samples(static_cast<std::size_t>(ToneFrames) * e.channels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(
            0.5 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i / e.channels) / e.rate));
    sf_writef_float(file, samples.data(), ToneFrames);
    sf_close(file);
    std::ifstream in(scratch, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Offset of a chunk's four-letter id, or -1.
long Find(const Bytes& bytes, const char* id)
{
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::equal(id, id + 4, bytes.begin() + static_cast<long>(i)))
            return static_cast<long>(i);
    return -1;
}

void Put(Bytes& bytes, long at, std::uint64_t value, int width)
{
    for (int i = 0; i < width && at + i < static_cast<long>(bytes.size()); ++i)
        bytes[static_cast<std::size_t>(at + i)] = static_cast<unsigned char>(value >> (8 * i));
}

struct Damage {
    const char* name;
    const char* chunk; // chunk the field lies in
    int offset;        // of the field, from the chunk id
    int width;
    std::uint64_t value;
};

// Fields of the format chunk from its id: tag +8, channels +10, rate +12, byte rate +16,
// block align +20, bits +22, extension size +24, then samples per block (ADPCM) or valid bits
// (extensible) +26, channel mask +28 and the sub-format's tag +32 (extensible).
const Damage damages[] = {
    {"tag_pcm", "fmt ", 8, 2, 1},
    {"tag_ms_adpcm", "fmt ", 8, 2, 2},
    {"tag_extensible", "fmt ", 8, 2, 0xfffe},
    {"tag_unknown", "fmt ", 8, 2, 0x1234},
    {"channels_0", "fmt ", 10, 2, 0},
    {"channels_1024", "fmt ", 10, 2, 1024},
    {"channels_65535", "fmt ", 10, 2, 65535},
    {"rate_0", "fmt ", 12, 4, 0},
    {"rate_1", "fmt ", 12, 4, 1},
    {"rate_2g", "fmt ", 12, 4, 0x7fffffff},
    {"rate_4g", "fmt ", 12, 4, 0xffffffff},
    {"blockalign_0", "fmt ", 20, 2, 0},
    {"blockalign_65535", "fmt ", 20, 2, 65535},
    {"bits_0", "fmt ", 22, 2, 0},
    {"bits_7", "fmt ", 22, 2, 7},
    {"bits_65535", "fmt ", 22, 2, 65535},
    {"fmtsize_huge", "fmt ", 4, 4, 0xfffffff0},
    {"extsize_huge", "fmt ", 24, 2, 0xffff},
    {"samples_per_block_0", "fmt ", 26, 2, 0},
    {"samples_per_block_65535", "fmt ", 26, 2, 65535},
    {"channel_mask_all", "fmt ", 28, 4, 0xffffffff},
    {"subformat_mpeg", "fmt ", 32, 2, 0x55},
    {"subformat_unknown", "fmt ", 32, 2, 0x1234},
    {"list_size_huge", "LIST", 4, 4, 0xfffffff0},
    {"list_entry_size_negative", "LIST", 16, 4, 0xfffffff8},
    {"datasize_0", "data", 4, 4, 0},
    {"datasize_huge", "data", 4, 4, 0xfffffff0},
    {"riffsize_0", "RIFF", 4, 4, 0},
    {"ds64_datasize_huge", "ds64", 16, 8, 0x4000000000000000ull},
    {"ds64_frames_huge", "ds64", 24, 8, 0x7fffffffffffffffull},
};

// Wave64 chunks start with a 16-byte id and an 8-byte size, where RIFF has 4 and 4.
int FieldOffset(const Bytes& file, int riffOffset)
{
    const bool wave64 = Find(file, "riff") == 0;
    if (!wave64)
        return riffOffset;
    return riffOffset == 4 ? 16 : riffOffset + 16;
}

void PutAt(Bytes& bytes, std::uint64_t value, int width)
{
    bytes.resize(bytes.size() + static_cast<std::size_t>(width));
    Put(bytes, static_cast<long>(bytes.size()) - width, value, width);
}

void PutId(Bytes& bytes, const char* id)
{
    bytes.insert(bytes.end(), id, id + 4);
}

// libsndfile decodes MPEG layer III inside a wave file but writes it only bare: the bare stream
// is wrapped here in a wave header with format tag 0x55 (MPEGLAYER3WAVEFORMAT).
Bytes MpegInWave(const fs::path& scratch)
{
    const Encoding bare{"mpeg", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 8000};
    const Bytes stream = Tone(bare, scratch);
    if (stream.empty())
        return {};
    Bytes fmt;
    PutAt(fmt, 0x55, 2); // format tag
    PutAt(fmt, 1, 2);    // channels
    PutAt(fmt, 8000, 4); // rate
    PutAt(fmt, 1000, 4); // bytes per second
    PutAt(fmt, 1, 2);    // block align
    PutAt(fmt, 0, 2);    // bits per sample
    PutAt(fmt, 12, 2);   // extension size
    PutAt(fmt, 1, 2);    // id: MPEG
    PutAt(fmt, 2, 4);    // flags: no padding
    PutAt(fmt, 144, 2);  // block size
    PutAt(fmt, 1, 2);    // frames per block
    PutAt(fmt, 1393, 2); // codec delay
    Bytes file;
    PutId(file, "RIFF");
    PutAt(file, 4 + 8 + fmt.size() + 8 + 4 + 8 + stream.size(), 4);
    PutId(file, "WAVE");
    PutId(file, "fmt ");
    PutAt(file, fmt.size(), 4);
    file.insert(file.end(), fmt.begin(), fmt.end());
    PutId(file, "fact");
    PutAt(file, 4, 4);
    PutAt(file, ToneFrames, 4);
    PutId(file, "data");
    PutAt(file, stream.size(), 4);
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

bool Save(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    const fs::path scratch = folder / ".scratch.wav";
    int written = 0;
    std::vector<std::pair<std::string, Bytes>> tones;
    for (const Encoding& e : encodings)
        tones.emplace_back(e.name, Tone(e, scratch));
    tones.emplace_back("mpeg_layer3", MpegInWave(scratch));
    for (const auto& [name, tone] : tones) {
        if (tone.empty()) {
            std::fprintf(stderr, "skipped %s: libsndfile does not write it\n", name.c_str());
            continue;
        }
        const std::string& base = name;
        written += Save(folder / (base + ".wav"), tone);
        for (const Damage& d : damages) {
            const long at = Find(tone, d.chunk);
            if (at < 0)
                continue;
            Bytes damaged = tone;
            Put(damaged, at + FieldOffset(tone, d.offset), d.value, d.width);
            written += Save(folder / (base + "-" + d.name + ".wav"), damaged);
        }
        // Cut inside the header, inside the first frame and half way through the data.
        for (std::size_t cut : {std::size_t{12}, std::size_t{40}, tone.size() / 2}) {
            if (cut >= tone.size())
                continue;
            written += Save(folder / (base + "-cut" + std::to_string(cut) + ".wav"),
                            Bytes(tone.begin(), tone.begin() + static_cast<long>(cut)));
        }
    }
    fs::remove(scratch);
    std::printf("%d seeds in %s\n", written, folder.c_str());
    return written > 0 ? 0 : 1;
}
