// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every wave encoding the service promises plays: what goes out is libsndfile's own decode of the
// file, and that decode is close to the tone that was written (so the fixture really holds it).
#include "platform/sound/CaptureOutput.h"
#include "platform/sound/PlaySound.h"
#include "support/ToneFiles.h"

#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

namespace
{

// The name serves twice, as the stem of the fixture's file and as the suffix of the test's name,
// so it has to be unique in the table and hold only letters, digits and underscores.
struct Encoding {
    const char* name;
    int format;
    int channels;
    double tolerance;  // RMS difference from the written tone that the encoding may cause
    const char* magic; // first four bytes of the file
};

// Each tolerance leaves room for the encoding's own rounding: a 16-bit step is 1/32768, about
// 3e-5, and passes under 1e-4, while an 8-bit step of 1/128, about 8e-3, needs 1e-2.
const Encoding encodings[] = {
    {"pcm8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 1e-2, "RIFF"},
    {"pcm16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 1e-4, "RIFF"},
    {"pcm24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 1e-6, "RIFF"},
    {"pcm32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1, 1e-6, "RIFF"},
    {"float32", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 1e-7, "RIFF"},
    {"float64", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 2, 1e-7, "RIFF"},
    {"ulaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 1e-2, "RIFF"},
    {"alaw", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 1e-2, "RIFF"},
    {"ima_adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 5e-2, "RIFF"},
    {"ms_adpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2, 5e-2, "RIFF"},
    {"extensible_pcm16_6ch", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 6, 1e-4, "RIFF"},
    {"extensible_float", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 2, 1e-7, "RIFF"},
    {"rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, 1e-4, "RF64"},
    {"w64", SF_FORMAT_W64 | SF_FORMAT_PCM_24, 2, 1e-6, "riff"},
};

// Runs over the length of a, so b must be at least as long; what b has beyond that is ignored. An
// empty a would divide zero by zero.
double RmsDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / a.size());
}

// A missing or shorter file leaves zero bytes at the end of the result, so a comparison with the
// expected bytes fails.
std::string FirstBytes(const std::string& path, std::size_t count)
{
    std::string bytes(count, '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(count));
    return bytes;
}

class PlaySoundFormatsTest : public ::testing::TestWithParam<Encoding>
{
};

TEST_P(PlaySoundFormatsTest, PlaysAsLibsndfileDecodesIt)
{
    const Encoding& e = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath(QString::fromUtf8(e.name) + ".wav").toStdString();
    const auto tone = tonefiles::Sine(44100, e.channels, 0.25, 1000);
    ASSERT_TRUE(tonefiles::Write(path, e.format, 44100, e.channels, tone));
    ASSERT_EQ(FirstBytes(path, 4), e.magic);
    // The format tag follows 12 bytes of RIFF header and 8 of chunk header, hence offset 20;
    // 0xFFFE is stored low byte first.
    if ((e.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX) {
        ASSERT_EQ(FirstBytes(path, 22).substr(20), std::string("\xFE\xFF", 2))
            << "not WAVE_FORMAT_EXTENSIBLE";
    }

    auto capture = std::make_shared<plat::CaptureOutput>();
    plat::SoundOutput::Install(capture);
    const std::string pathText = "C:" + path; // absolute path text on drive C:, which is "/"
    EXPECT_TRUE(plat::PlaySoundA(pathText.c_str(), nullptr, plat::PlayRequest));
    capture->PullToEnd();
    // Taken out before the first ASSERT on the sounds, since a failing one returns at once and
    // would leave this capture installed for the next test.
    plat::SoundOutput::Install(nullptr);

    const auto sounds = capture->Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].sampleRate, 44100);
    EXPECT_EQ(sounds[0].channels, e.channels);
    const auto decoded = tonefiles::Decode(path);
    // Exact, because a lossy encoding loses the same in both decodes; the tolerance is only for
    // the written tone.
    EXPECT_EQ(sounds[0].samples, decoded);
    // The decode may be longer, as block encodings such as ADPCM fill up their last block, but a
    // shorter one would be read past its end below.
    ASSERT_GE(decoded.size(), tone.size());
    EXPECT_LT(RmsDifference(tone, decoded), e.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Encodings, PlaySoundFormatsTest, ::testing::ValuesIn(encodings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
