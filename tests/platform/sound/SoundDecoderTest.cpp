// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The fade that ends a sound early, seen on a constant signal so that each sample is the gain.
#include "platform/sound/SoundDecoder.h"

#include "support/ToneFiles.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iterator>

namespace
{

TEST(SoundDecoderTest, FadeOutFallsSmoothlyToSilenceWithinFiveMilliseconds)
{
    QTemporaryDir dir;
    const struct Case {
        int rate;
        std::size_t fadeFrames;
    } cases[] = {{8000, 40}, {44100, 220}, {96000, 480}, {100, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::string path = dir.filePath(QString::number(c.rate) + ".wav").toStdString();
        ASSERT_TRUE(tonefiles::Write(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.rate, 2,
                                     std::vector<float>(2 * static_cast<std::size_t>(c.rate), 0.5f)));
        auto decoder = plat::SoundDecoder::Open(path);
        ASSERT_TRUE(decoder);
        std::vector<float> out(2 * 1000);
        ASSERT_EQ(decoder->Read(out.data(), 10), 10u);

        ASSERT_EQ(decoder->FadeOutFrames(), c.fadeFrames);
        ASSERT_EQ(decoder->ReadFadeOut(out.data(), 1000), c.fadeFrames);

        EXPECT_EQ(out[2 * c.fadeFrames - 1], 0.0f) << "the fade ends in silence";
        float step = 0.5f - out[0];
        for (std::size_t i = 0; i < c.fadeFrames; ++i) {
            EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;
            if (i > 0) {
                EXPECT_LE(out[2 * i], out[2 * i - 2]) << "frame " << i;
                step = std::max(step, out[2 * i - 2] - out[2 * i]);
            }
        }
        if (c.fadeFrames > 1) {
            EXPECT_LT(step, 0.5f * 2.0f / c.fadeFrames) << "no step is much bigger than a linear ramp's";
        }
        EXPECT_EQ(decoder->Read(out.data(), 10), 0u) << "after the fade the sound is over";
    }
}

// LIST and INFO chunks whose sub-chunks declare negative sizes sent libsndfile into an endless
// loop while opening the file, so the play request never returned and the window froze. Found by
// fuzzing (the last two cases are inputs it found). A wave or RF64 file with such a chunk
// before or after its data plays; one without data gives silence; none hangs.
TEST(SoundDecoderTest, ABrokenListChunkDoesNotHangTheOpen)
{
    const auto le32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    const std::string fmt = "fmt " + le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(8000) +
                            le32(16000) + std::string("\x02\x00\x10\x00", 4);
    const std::string data = "data" + le32(200) + std::string(200, '\x10');
    const auto riff = [&](const std::string& body) { return "RIFF" + le32(4 + body.size()) + "WAVE" + body; };
    // RF64 keeps the data size in its ds64 chunk: 200 bytes, 100 frames.
    const std::string ds64 =
        "ds64" + le32(28) + le32(0) + le32(0) + le32(200) + le32(0) + le32(100) + le32(0) + le32(0);
    const std::string rf64Data = "data" + le32(0xffffffffu) + std::string(200, '\x10');
    const auto rf64 = [&](const std::string& body) {
        return "RF64" + le32(0xffffffffu) + "WAVE" + ds64 + body;
    };
    const std::string list = "LIST" + le32(40) + "INFO" + "xyzw" + le32(0xfffffff8u) + std::string(28, '\0');
    const std::string found("INFO\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff\xff\x00\x00\x00\xff\xff\xff"
                            "\xff\xff\x00\x00\x00\xff\xff\xff\xff\xff\x00\x00\x00\xff\xff\xff\xff\xff\x00"
                            "\x00\x00\xff\xff\xff\xff\xff\x00\x00\x00\xff\xdf\xff\xff\xff",
                            56);
    // An extensible format chunk that declares 40 bytes and holds 22; libsndfile reads on from its
    // own fields and comes upon the LIST inside it, whose sub-chunk declares a negative size.
    const std::string inFormat(
        "RF64\xff\xff\xff\xffWAVEds64\x1c\x00\x00\x00\x3a\x05\x00\x00\x00\x00\x00\x00\xb0\x04\x00\x00"
        "\x00\x00\x00\x00\x58\x02\x00\x00\x00\x00\x00\x00\x16\x00\x00\x00"
        "fmt \x28\x00\x00\xfe\x00\xff\x01\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71"
        "LIST\x22\x00\x00\x00INFOINAM\x06\x00\x00\x00Tone\x00\x00IA\xb6\xab\xf7\xff\xff\xff"
        "\xab\x90nkaro\x00"
        "data\x00\x00\x00\x00\xdc\x32\xcc\xe8\x39\xb7\x3f\xfd",
        128);
    const struct Case {
        const char* name;
        std::string file;
        bool plays;
    } cases[] = {
        {"before the data", riff(fmt + list + data), true},
        {"after the data", riff(fmt + data + list), true},
        {"RF64, before the data", rf64(fmt + list + rf64Data), true},
        {"RF64, after the data", rf64(fmt + rf64Data + list), true},
        {"found by fuzzing", riff(found), false},
        {"RF64, a LIST inside the format chunk (found by fuzzing)", inFormat, false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.filePath("list.wav").toStdString();
        std::ofstream(path, std::ios::binary) << c.file;

        auto opening = std::async(std::launch::async, [&] { return plat::SoundDecoder::Open(path); });
        if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "opening the file did not return";
            std::abort();
        }
        auto decoder = opening.get();

        ASSERT_EQ(decoder != nullptr, c.plays);
        if (decoder) {
            std::vector<float> out(200);
            EXPECT_EQ(decoder->Read(out.data(), 200), 100u);
        }
    }
}

// A Wave64 header may declare a negative data size, and libsndfile's GSM 6.10 decoder then goes on
// making frames past the end of the file without end: the sound never ended. The file's own
// frames still play, then the sound ends with the file. The second case is the input fuzzing found.
TEST(SoundDecoderTest, ADataSizeBeyondTheFileEndsWithTheFile)
{
    QTemporaryDir dir;
    const std::string tone = dir.filePath("tone.w64").toStdString();
    ASSERT_TRUE(tonefiles::WriteTone(tone, 440, 1.0, 8000, 1, SF_FORMAT_W64 | SF_FORMAT_GSM610));
    const std::vector<float> heard = tonefiles::Decode(tone);
    ASSERT_GE(heard.size(), 8000u);
    std::string damaged;
    {
        std::ifstream in(tone, std::ios::binary);
        damaged.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A Wave64 chunk is a 16-byte GUID (starting with its name) and a 64-bit size.
    const std::size_t data = damaged.find("data\xf3\xac\xd3\x11");
    ASSERT_NE(data, std::string::npos);
    damaged.replace(data + 16, 8, "\x9a\x66\x6d\x74\x20\xf3\xac\xd3", 8);

    const std::string found =
        QByteArray::fromBase64(
            "cmlmZi6RzxGl1ijbBMEAABIBAAAAAAAAd2F2ZfOs0xGM0QDAT47bimZtdCDzrNMRjNEAwE+O24owAAAAAAAAADEAAQBAHwAA"
            "WQYAAEEAAAACAEABAAAAAGZhY3TzrNMRjNEAwE+O24ogAAAAAAAAAFgCAAAAAAAAZGF0YfOs0xGM0QDAT47bippmbXQg86zT"
            "EYzRAMBPjtuKMAAAAAAAAAAxAAEAQB8AAFkGAABBAAAAAgBAAQAAAABmYWN086zTEYzRAMBPjts=")
            .toStdString();
    const struct Case {
        const char* name;
        std::string file;
        std::vector<float> first; // what must be heard before the end
    } cases[] = {{"a one-second tone", damaged, heard}, {"found by fuzzing", found, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.filePath("damaged.w64").toStdString();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
        auto decoder = plat::SoundDecoder::Open(path);
        ASSERT_TRUE(decoder);

        std::vector<float> played;
        std::vector<float> chunk(4096);
        while (const std::size_t got = decoder->Read(chunk.data(), chunk.size())) {
            played.insert(played.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
            ASSERT_LT(played.size(), 8000u * 60) << "still playing after a minute";
        }

        EXPECT_LE(played.size(), 8 * c.file.size()) << "more frames than the file's bytes can hold";
        ASSERT_GE(played.size(), c.first.size());
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), played.begin())) << "the file's own frames";
    }
}

} // namespace

// A header may declare any rate and up to 1024 channels, and an output sizes its buffers from what
// the decoder reports (the fade of a cut-off is 5 ms of every channel: 43 MB per channel at a
// declared 2^31 - 1 Hz). What no sound server plays is refused at once and gives silence.
TEST(SoundDecoderTest, AnAbsurdRateOrChannelCountGivesSilenceInsteadOfHugeBuffers)
{
    QTemporaryDir dir;
    const struct Case {
        int rate;
        int channels;
        bool plays;
    } cases[] = {
        {384000, 32, true}, {384001, 1, false},   {0x7fffffff, 1, false},
        {44100, 33, false}, {44100, 1024, false}, {1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        const std::string path = dir.filePath(QString("%1-%2.wav").arg(c.rate).arg(c.channels)).toStdString();
        ASSERT_TRUE(tonefiles::Write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, c.rate, c.channels,
                                     std::vector<float>(4 * static_cast<std::size_t>(c.channels), 0.25f)));

        auto decoder = plat::SoundDecoder::Open(path);

        EXPECT_EQ(decoder != nullptr, c.plays);
        if (decoder) {
            EXPECT_EQ(decoder->SampleRate(), c.rate);
            EXPECT_EQ(decoder->Channels(), c.channels);
        }
    }
}
