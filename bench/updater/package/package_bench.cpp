// Side-by-side measurements, each pair on the same data in one run:
//   DecodeLh5 against lhasa's -lh5- decoder, CalcCRC32 against zlib's crc32,
//   ApplyDifferences rebuilding a 50 MB file against bspatch and against a plain copy,
//   and the encoder's output size against jlha's -lh5- (ours also in MB/s).
#include "tools/updpack/differencegenerator.h"
#include "updater/package/lh5encoder.h"
#include "tools/updpack/testdata.h"
#include "updater/package/crc32.h"
#include "updater/package/differences.h"
#include "updater/package/lh5decoder.h"
#include "updater/package/lzharchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <cstring>
#include <lhasa.h>
#include <memory>
#include <zlib.h>

using namespace tavrin;

namespace {

// A missing file gives an empty canonical path, so the open fails and the run stops, naming the
// path as it was given.
QByteArray readAll(const QString &path)
{
    QFile file(QFileInfo(path).canonicalFilePath());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Writes into a preallocated buffer, so that neither decoder pays for a growing output.
class MemoryOutput : public QIODevice {
public:
    // The buffer holds exactly `capacity` bytes, and the device is opened for writing here, so a
    // decoder can write to it as soon as it is made.
    explicit MemoryOutput(qint64 capacity) : m_buffer(capacity, Qt::Uninitialized) { open(WriteOnly); }
    // Only the count is reset; the next decode overwrites the same memory, so no iteration
    // allocates.
    void rewind() { m_used = 0; }
    // Returns the first m_used bytes, which are compared whole against the corpus data.
    QByteArray written() const { return m_buffer.left(m_used); }

protected:
    // The device is write-only; any read fails.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // A write that would pass the capacity is refused whole and copies nothing. A decoder that
        // produces more than the expected size therefore fails, and the buffer does not grow.
        if (m_used + size > m_buffer.size())
            return -1;
        std::memcpy(m_buffer.data() + m_used, data, size_t(size));
        m_used += size;
        return size;
    }

private:
    QByteArray m_buffer;
    qint64 m_used = 0;
};

QString workDir()
{
    // One fixed folder under the temporary directory holds the jlha inputs and the 50 MB files, so
    // they stay there between runs. mkpath makes the folder if it is missing.
    const QString dir = QDir::temp().filePath(QStringLiteral("tavrin-package-bench"));
    QDir().mkpath(dir);
    return dir;
}

// jlha's -lh5- stream of `data`; empty when jlha stored the data instead.
QByteArray jlhaStream(const QString &name, const QByteArray &data)
{
    const QString dir = workDir();
    QFile input(QDir(dir).filePath(name));
    input.open(QIODevice::WriteOnly | QIODevice::Truncate);
    input.write(data);
    input.close();
    // Removes an archive left by an earlier run, so that the first member read back comes from
    // this data.
    QFile::remove(input.fileName() + QStringLiteral(".lzh"));
    QProcess jlha;
    jlha.setWorkingDirectory(dir);
    jlha.start(QStringLiteral("jlha"), {QStringLiteral("ao52q"), name + QStringLiteral(".lzh"), name});
    // Waits at most 600000 ms, ten minutes. A timeout or a nonzero exit status stops the whole
    // run.
    if (!jlha.waitForFinished(600000) || jlha.exitCode() != 0)
        qFatal("jlha failed on %s", qPrintable(name));
    const auto member = test::readFirstLzhMember(readAll(input.fileName() + QStringLiteral(".lzh")));
    return member && member->method == "-lh5-" ? member->compressed : QByteArray();
}

// `ours` and `jlha` start empty and are filled once, in corpora().
struct Corpus {
    const char *name;
    QByteArray data;
    QByteArray ours; // our encoder's stream
    QByteArray jlha; // jlha's stream
};

std::vector<Corpus> &corpora()
{
    // Built on the first call only. The first benchmark that reaches it pays for both encoders and
    // the jlha process.
    static std::vector<Corpus> all = [] {
        QByteArray text;
        const QDir headers(QStringLiteral(BENCH_TEXT_DIR));
        // Headers are taken in name order, so the text corpus is the same in every run.
        for (const QString &name : headers.entryList({QStringLiteral("*.h")}, QDir::Files, QDir::Name))
            text += readAll(headers.filePath(name));
        std::vector<Corpus> list = {
            {"program", readAll(QStringLiteral(BENCH_PROGRAM_FILE)), {}, {}},
            {"text", text, {}, {}},
            {"generated", test::programLike(4 << 20, 77), {}, {}},
        };
        for (Corpus &c : list) {
            c.ours = EncodeLh5(c.data);
            c.jlha = jlhaStream(QString::fromLatin1(c.name), c.data);
        }
        return list;
    }();
    return all;
}

const QByteArray &streamOf(const Corpus &corpus, bool jlhaMade)
{
    // Any nonzero range(1) value selects the jlha stream.
    return jlhaMade ? corpus.jlha : corpus.ours;
}

void decodeOurs(const QByteArray &stream, MemoryOutput &out, qint64 size)
{
    // QBuffer takes a non-const QByteArray. Under Qt's implicit sharing, this copy shares the
    // stream's bytes as long as it is only read.
    QByteArray copy = stream;
    QBuffer source(&copy);
    source.open(QIODevice::ReadOnly);
    // Each decode starts writing at offset 0, so the capacity check holds on every iteration.
    out.rewind();
    DecodeLh5(source, out, size);
}

// `pos` is the next byte to hand to lhasa; lhasaRead never moves it past data->size().
struct MemorySource {
    const QByteArray *data;
    size_t pos;
};

size_t lhasaRead(void *buf, size_t len, void *user)
{
    auto *source = static_cast<MemorySource *>(user);
    // Near the end this gives a short read, and 0 once everything has been read. For example, with
    // size 10, pos 8 and len 4, n is 2.
    const size_t n = std::min(len, size_t(source->data->size()) - source->pos);
    std::memcpy(buf, source->data->constData() + source->pos, n);
    source->pos += n;
    return n;
}

QByteArray decodeLhasa(const QByteArray &stream, QByteArray &out)
{
    MemorySource source{&stream, 0};
    // The const_cast is needed because lhasa's lookup takes a plain char pointer. The last
    // argument is the expected decoded length, here the size of `out`.
    LHADecoder *decoder = lha_decoder_new(lha_decoder_for_name(const_cast<char *>("-lh5-")), lhasaRead,
                                          &source, size_t(out.size()));
    size_t total = 0;
    auto *bytes = reinterpret_cast<uint8_t *>(out.data());
    // Reads in chunks of at most 65536 bytes until `out` is full or the decoder returns 0.
    while (total < size_t(out.size())) {
        const size_t n =
            lha_decoder_read(decoder, bytes + total, std::min<size_t>(65536, out.size() - total));
        if (n == 0)
            break;
        total += n;
    }
    lha_decoder_free(decoder);
    // A stream that ends early gives a shorter result, which fails the comparison in the
    // benchmark.
    return out.left(qsizetype(total));
}

// state.range(0): corpus; state.range(1): 0 our encoder's stream, 1 jlha's.
void BM_DecodeLh5_Ours(benchmark::State &state)
{
    // Output is checked once, before timing. After SkipWithError the timed loop runs no
    // iterations.
    const Corpus &corpus = corpora()[size_t(state.range(0))];
    const QByteArray &stream = streamOf(corpus, state.range(1));
    MemoryOutput out(corpus.data.size());
    decodeOurs(stream, out, corpus.data.size());
    if (out.written() != corpus.data)
        state.SkipWithError("wrong output");
    for (auto _ : state)
        decodeOurs(stream, out, corpus.data.size());
    // Throughput counts decoded bytes, so both decoders and both streams are measured on the same
    // scale.
    state.SetBytesProcessed(state.iterations() * corpus.data.size());
    state.SetLabel(std::string(corpus.name) + (state.range(1) ? " (jlha stream)" : " (our stream)"));
}

void BM_DecodeLh5_Lhasa(benchmark::State &state)
{
    const Corpus &corpus = corpora()[size_t(state.range(0))];
    const QByteArray &stream = streamOf(corpus, state.range(1));
    QByteArray out(corpus.data.size(), Qt::Uninitialized);
    if (decodeLhasa(stream, out) != corpus.data)
        state.SkipWithError("wrong output");
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeLhasa(stream, out).size());
    state.SetBytesProcessed(state.iterations() * corpus.data.size());
    state.SetLabel(std::string(corpus.name) + (state.range(1) ? " (jlha stream)" : " (our stream)"));
}

void decodeArgs(benchmark::internal::Benchmark *b)
{
    // Gives six argument pairs: corpus 0 to 2, each with our stream (0) and jlha's stream (1).
    for (int corpus = 0; corpus < 3; ++corpus)
        for (int jlha = 0; jlha < 2; ++jlha)
            b->Args({corpus, jlha});
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_DecodeLh5_Ours)->Apply(decodeArgs);
BENCHMARK(BM_DecodeLh5_Lhasa)->Apply(decodeArgs);

void BM_Crc32_Ours(benchmark::State &state)
{
    // Both CRC benchmarks call randomBytes with the same arguments, so they hash the same data.
    const QByteArray data = test::randomBytes(state.range(0), 5);
    quint32 crc = 0;
    // Each result is fed into the next call, so every iteration depends on the one before it.
    for (auto _ : state)
        benchmark::DoNotOptimize(crc = CalcCRC32(crc, data.constData(), data.size()));
    state.SetBytesProcessed(state.iterations() * data.size());
}

void BM_Crc32_Zlib(benchmark::State &state)
{
    const QByteArray data = test::randomBytes(state.range(0), 5);
    uLong crc = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            crc = crc32(crc, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
    state.SetBytesProcessed(state.iterations() * data.size());
}
// The sizes are 256 bytes, 65520 bytes and 1 << 20 = 1,048,576 bytes.
BENCHMARK(BM_Crc32_Ours)->Arg(256)->Arg(65520)->Arg(1 << 20);
BENCHMARK(BM_Crc32_Zlib)->Arg(256)->Arg(65520)->Arg(1 << 20);

// The 50 MB pair: an old program-like file and a new version with edits, insertions and
// removals; our difference stream and bsdiff's patch of the same pair, made once and kept.
struct RebuildFiles {
    QString oldPath, newPath, ourDiff, bsdiffPatch, outPath;
    qint64 newSize = 0;
};

const RebuildFiles &rebuildFiles()
{
    // Built once per process. Both data files and our difference stream are written again on every
    // run.
    static const RebuildFiles files = [] {
        const QDir dir(workDir());
        RebuildFiles f{dir.filePath("old50.bin"), dir.filePath("new50.bin"), dir.filePath("ours.diff"),
                       dir.filePath("bsdiff.patch"), dir.filePath("rebuilt.bin")};
        QByteArray oldData = test::programLike(50'000'000, 50);
        QByteArray newData = oldData;
        // Forty edits, with seeds 1000 to 1039, each applied to the result of the one before.
        for (quint32 seed = 0; seed < 40; ++seed)
            newData = test::edited(newData, 1000 + seed);
        auto save = [](const QString &path, const QByteArray &data) {
            QFile file(path);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(data);
        };
        save(f.oldPath, oldData);
        save(f.newPath, newData);
        save(f.ourDiff, MakeDifferences(oldData, newData));
        f.newSize = newData.size();
        // bsdiff runs only when the patch is missing or older than old50.bin.
        if (!QFileInfo::exists(f.bsdiffPatch) ||
            QFileInfo(f.bsdiffPatch).lastModified() < QFileInfo(f.oldPath).lastModified()) {
            QProcess bsdiff;
            bsdiff.start(QStringLiteral("bsdiff"), {f.oldPath, f.newPath, f.bsdiffPatch});
            // -1 means no timeout.
            if (!bsdiff.waitForFinished(-1) || bsdiff.exitCode() != 0)
                qFatal("bsdiff failed");
        }
        return f;
    }();
    return files;
}

bool rebuiltMatches(const RebuildFiles &f)
{
    // Both files are read fully into memory, 50 MB each, and compared byte for byte.
    return readAll(f.outPath) == readAll(f.newPath);
}

void BM_Rebuild50MB_ApplyDifferences(benchmark::State &state)
{
    const RebuildFiles &f = rebuildFiles();
    // The engine keeps one workspace for all the records it applies; so does this loop.
    DifferenceWorkspace workspace;
    // Every iteration reopens the inputs and truncates the output, so each rebuild starts from an
    // empty file.
    auto once = [&] {
        QFile oldFile(f.oldPath), diff(f.ourDiff), out(f.outPath);
        oldFile.open(QIODevice::ReadOnly);
        diff.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        ApplyDifferences(oldFile, diff, out, workspace);
    };
    for (auto _ : state)
        once();
    // Only the last iteration's output is checked, after the loop, so reading the files back is
    // not timed.
    if (!rebuiltMatches(f))
        state.SkipWithError("wrong output");
    state.SetBytesProcessed(state.iterations() * f.newSize);
    // The patch size is reported next to the speed, so the two patch formats can be compared.
    state.counters["patch_bytes"] = double(QFileInfo(f.ourDiff).size());
}

void BM_Rebuild50MB_Bspatch(benchmark::State &state)
{
    const RebuildFiles &f = rebuildFiles();
    for (auto _ : state) {
        QProcess bspatch;
        bspatch.start(QStringLiteral("bspatch"), {f.oldPath, f.outPath, f.bsdiffPatch});
        // The work runs in a child process, which is why these benchmarks use real time rather
        // than the benchmark thread's CPU time. The output is compared only after the loop.
        bspatch.waitForFinished(-1);
    }
    if (!rebuiltMatches(f))
        state.SkipWithError("wrong output");
    state.SetBytesProcessed(state.iterations() * f.newSize);
    state.counters["patch_bytes"] = double(QFileInfo(f.bsdiffPatch).size());
}

void BM_Rebuild50MB_PlainCopy(benchmark::State &state)
{
    const RebuildFiles &f = rebuildFiles();
    // A 1 MiB buffer.
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        QFile in(f.newPath), out(f.outPath);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        qint64 n;
        // read returns 0 at the end of the file and -1 on error; both end the loop.
        while ((n = in.read(buffer.data(), qint64(buffer.size()))) > 0)
            out.write(buffer.data(), n);
    }
    state.SetBytesProcessed(state.iterations() * f.newSize);
}
// MinTime(3) keeps each benchmark running for at least three seconds.
BENCHMARK(BM_Rebuild50MB_ApplyDifferences)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_Rebuild50MB_Bspatch)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_Rebuild50MB_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

// Our encoder's speed, with its output size next to jlha's on the same input.
void BM_EncodeLh5(benchmark::State &state)
{
    const Corpus &corpus = corpora()[size_t(state.range(0))];
    qsizetype size = 0;
    // Only the encoding is timed. The label and counters use the streams built once in corpora().
    for (auto _ : state)
        benchmark::DoNotOptimize(size = EncodeLh5(corpus.data).size());
    state.SetBytesProcessed(state.iterations() * corpus.data.size());
    state.SetLabel(std::string(corpus.name) + ": " + std::to_string(corpus.data.size()) + " bytes to " +
                   std::to_string(corpus.ours.size()) + ", jlha " + std::to_string(corpus.jlha.size()));
    state.counters["input_bytes"] = double(corpus.data.size());
    state.counters["ours_bytes"] = double(corpus.ours.size());
    state.counters["jlha_bytes"] = double(corpus.jlha.size());
    // Below 1 means our stream is smaller than jlha's. When jlha stored the data, its size is 0
    // and this divides by zero.
    state.counters["ours_per_jlha"] = double(corpus.ours.size()) / double(corpus.jlha.size());
}
// DenseRange(0, 2) runs the benchmark on corpus 0, 1 and 2.
BENCHMARK(BM_EncodeLh5)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
