// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shell library that end-to-end scripts use for a private sound server (tests/e2e/lib/pulse.sh),
// proven here on its own: a tone played into it is recorded and recognised, silence is silence,
// the server can be killed and started again, and stopping leaves nothing behind.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{

const std::filesystem::path library =
    std::filesystem::path(__FILE__).parent_path() / "../../e2e/lib/pulse.sh";

const char* const script = R"sh(
set -u
. "$1"
work=$(mktemp -d) && cd "$work" || exit 1
trap 'rm -rf "$work"' EXIT
sox -n -r 44100 -c 2 -b 16 a660.wav synth 0.5 sine 660 vol 0.5
pulse_start || { echo "no server"; exit 1; }
dir=$PULSE_DIR
echo "isolated=$([ "$PULSE_SERVER" = "unix:$dir/pulse/native" ] && echo yes)"
pulse_record_start tone.wav && paplay a660.wav && sleep 0.1 && pulse_record_stop
echo "tone=$(pulse_dominant_frequency tone.wav) seconds=$(pulse_audible_seconds tone.wav)"
pulse_record_start quiet.wav && sleep 0.3 && pulse_record_stop
echo "quiet=$(pulse_audible_seconds quiet.wav)"
pulse_kill
echo "killed=$(pactl info >/dev/null 2>&1 && echo no || echo yes)"
pulse_start || { echo "no restart"; exit 1; }
pulse_record_start again.wav && paplay a660.wav && sleep 0.1 && pulse_record_stop
echo "again=$(pulse_dominant_frequency again.wav)"
pulse_stop
echo "left=$(ls -d "$dir" 2>/dev/null | wc -l) jobs=$(jobs -r | wc -l)"
)sh";

TEST(PulseShellLibraryTest, StartsRecordsRecognisesKillsRestartsAndStops)
{
    for (const char* program : {"pulseaudio", "pactl", "parec", "paplay", "sox"}) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            GTEST_SKIP() << program << " not installed";
    }
    QProcess bash;
    bash.start("bash", {"-c", script, "bash", QString::fromStdString(library.string())});
    ASSERT_TRUE(bash.waitForFinished(60000));
    const QString out = QString::fromUtf8(bash.readAllStandardOutput());
    SCOPED_TRACE(out.toStdString());
    EXPECT_EQ(bash.exitCode(), 0);

    const auto value = [&](const QString& key) {
        const auto match = QRegularExpression("\\b" + key + "=(\\S+)").match(out);
        return match.hasMatch() ? match.captured(1).toDouble() : -1.0;
    };
    EXPECT_TRUE(out.contains("isolated=yes"));
    EXPECT_NEAR(value("tone"), 660, 3);
    EXPECT_NEAR(value("seconds"), 0.5, 0.05);
    EXPECT_EQ(value("quiet"), 0.0);
    EXPECT_TRUE(out.contains("killed=yes"));
    EXPECT_NEAR(value("again"), 660, 3);
    EXPECT_EQ(value("left"), 0.0);
    EXPECT_EQ(value("jobs"), 0.0);
}

} // namespace
