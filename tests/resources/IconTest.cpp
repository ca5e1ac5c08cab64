// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program icon as the window and the task bar get it: the icon file embedded in the resources,
// its six BMP images, and the generator that made it.
#include <QByteArray>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QResource>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>

// The resources live in the static library, where nothing else pulls them into the test binary.
static void initIconResources()
{
    // The macro declares a function at global scope and can't be used inside a namespace, so this
    // wrapper stands outside the one below.
    Q_INIT_RESOURCE(tonkaro);
}

namespace
{

const char* const IconResource = ":/MAINICON.ico";

struct ImageSpec {
    int size;
    int bits;
    // Header, palette, pixels and mask together. For 16 pixels at 4 bits: 40 + 16 * 4 + 16 * 8 +
    // 16 * 4 = 296, each mask row being padded to 4 bytes.
    std::uint32_t bytes;
};

// In file order: each size at 16 and at 256 colours.
const ImageSpec Images[] = {{16, 4, 296},  {16, 8, 1384}, {32, 4, 744},
                            {32, 8, 2216}, {48, 4, 1640}, {48, 8, 3752}};
// The 102 bytes of header and directory plus the 10032 bytes of the six images.
const int FileBytes = 10134;

// Goes up from tests/resources/IconTest.cpp by file, "resources" and "tests". It relies on the
// path the compiler was given, so the sources must still be there when the test runs.
std::filesystem::path sourceDir()
{
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

// A file that can't be opened gives an empty array, which the callers notice through their size or
// content checks.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Without the cast, a byte from 0x80 up would turn negative where char is signed.
unsigned u8(const QByteArray& data, int at)
{
    return static_cast<unsigned char>(data[at]);
}

// Low byte first: the bytes 28 01 give 0x0128, which is 296.
unsigned u16(const QByteArray& data, int at)
{
    return u8(data, at) | u8(data, at + 1) << 8;
}

std::uint32_t u32(const QByteArray& data, int at)
{
    return u16(data, at) | static_cast<std::uint32_t>(u16(data, at + 2)) << 16;
}

class IconTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite; the ":/" paths can't be opened until the
    // resources are registered.
    static void SetUpTestSuite() { initIconResources(); }
};

TEST_F(IconTest, FileHoldsSixBmpImagesOfTheExpectedSizesDepthsAndByteCounts)
{
    const QByteArray ico = readFile(IconResource);
    // Has to stop the test on a mismatch, since the reads below use fixed offsets without checking
    // the length.
    ASSERT_EQ(ico.size(), FileBytes);
    EXPECT_EQ(u16(ico, 0), 0u);
    EXPECT_EQ(u16(ico, 2), 1u) << "resource type: icon";
    ASSERT_EQ(u16(ico, 4), 6u);

    // The first image follows the 6-byte header and six directory entries of 16 bytes, at offset
    // 102.
    std::uint32_t expectedOffset = 6 + 16 * 6;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("image " + std::to_string(i + 1));
        const ImageSpec& spec = Images[i];
        const int entry = 6 + 16 * i;
        EXPECT_EQ(u8(ico, entry), unsigned(spec.size));
        EXPECT_EQ(u8(ico, entry + 1), unsigned(spec.size));
        // The field is a single byte, so 256 colours don't fit and are stored as 0.
        EXPECT_EQ(u8(ico, entry + 2), spec.bits == 4 ? 16u : 0u) << "colour count";
        EXPECT_EQ(u16(ico, entry + 4), 1u) << "planes";
        EXPECT_EQ(u16(ico, entry + 6), unsigned(spec.bits));
        EXPECT_EQ(u32(ico, entry + 8), spec.bytes);
        const std::uint32_t offset = u32(ico, entry + 12);
        EXPECT_EQ(offset, expectedOffset) << "images follow each other without gaps";
        expectedOffset += spec.bytes;

        // A BMP image, not PNG: BITMAPINFOHEADER, height doubled for the transparency mask.
        ASSERT_LE(offset + 40, std::uint32_t(ico.size()));
        EXPECT_EQ(u32(ico, offset), 40u);
        EXPECT_EQ(u32(ico, offset + 4), std::uint32_t(spec.size));
        EXPECT_EQ(u32(ico, offset + 8), std::uint32_t(2 * spec.size));
        EXPECT_EQ(u16(ico, offset + 12), 1u);
        EXPECT_EQ(u16(ico, offset + 14), unsigned(spec.bits));
        EXPECT_EQ(u32(ico, offset + 16), 0u) << "uncompressed";
    }
    // After the last image the running offset must be the file's size, so nothing trails behind
    // it.
    EXPECT_EQ(expectedOffset, std::uint32_t(FileBytes));
}

TEST_F(IconTest, QtDecodesEveryImageWithTransparentCornersAndAnOpaqueMiddle)
{
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("ico"))
        << "Qt's ICO image-format plugin is missing (Debian package libqt6gui6)";
    QImageReader reader(IconResource);
    ASSERT_EQ(reader.imageCount(), 6);
    // The reader walks the images in file order, so the table must keep that order too.
    for (const ImageSpec& spec : Images) {
        SCOPED_TRACE(std::to_string(spec.size) + " px, " + std::to_string(spec.bits) + " bits");
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(spec.size, spec.size));
        const int last = spec.size - 1;
        // Rows count from the top, so this is the bottom left corner and the next check the bottom
        // right.
        EXPECT_EQ(qAlpha(image.pixel(0, last)), 0) << "the mask leaves the corner see-through";
        EXPECT_EQ(qAlpha(image.pixel(last, last)), 0);
        EXPECT_EQ(qAlpha(image.pixel(spec.size / 2, spec.size / 2)), 255);
        reader.jumpToNextImage();
    }
}

TEST_F(IconTest, IconOffersTheThreeSizes)
{
    const QIcon icon(IconResource);
    QList<int> sides;
    for (const QSize& size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        // Each size is in the file at two colour depths and may be listed twice.
        if (!sides.contains(size.width()))
            sides.append(size.width());
    }
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (QList<int>{16, 32, 48}));
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
}

TEST_F(IconTest, LargerRenditionsAreEmbeddedAtTheirSizes)
{
    for (int side : {128, 256}) {
        // Both places take the one argument: 128 gives ":/icons/128x128.png".
        const QString name = QString(":/icons/%1x%1.png").arg(side);
        const QImage image(name);
        // An image that fails to load is null and has size 0 x 0, so a missing resource fails
        // here.
        EXPECT_EQ(image.size(), QSize(side, side)) << name.toStdString();
        EXPECT_TRUE(image.hasAlphaChannel()) << name.toStdString();
    }
}

TEST_F(IconTest, GeneratorReproducesTheCommittedFileAndTheBuildEmbedsIt)
{
    const QString committed = QString::fromStdString((sourceDir() / "resources" / "MAINICON.ico").string());
    const QByteArray source = readFile(committed);
    ASSERT_EQ(source.size(), FileBytes) << committed.toStdString();
    EXPECT_EQ(readFile(IconResource), source) << "the build embeds a stale icon; re-run the build";
    // Read at every start: stored as it is, it needs no decompressor loaded for it.
    EXPECT_EQ(QResource(IconResource).compressionAlgorithm(), QResource::Compression::NoCompression);

    const QString python = QStandardPaths::findExecutable("python3");
    // Skipping leaves the test at this point, but the comparisons above have already been made.
    if (python.isEmpty())
        GTEST_SKIP() << "python3 not found";
    // The generator writes here and not into the source tree; the folder is deleted at the end of
    // the test.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess generator;
    const QString script = QString::fromStdString((sourceDir() / "resources" / "generate_icon.py").string());
    generator.start(python, {script, "--ico-only", out.path()});
    // Also false when the program could not be started; otherwise it has two minutes.
    ASSERT_TRUE(generator.waitForFinished(120000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files byte by byte.
    EXPECT_TRUE(readFile(out.filePath("MAINICON.ico")) == source)
        << "resources/generate_icon.py no longer reproduces resources/MAINICON.ico";
}

} // namespace
