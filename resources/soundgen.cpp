// Writes the keyboard tester's two sounds as 16-bit mono PCM WAV files at build time, so the tree
// carries no binary audio:
//
//   lorimet-soundgen beep FILE      a short bright ping (two keyboards meet)
//   lorimet-soundgen warning FILE   a falling two-tone chime (the target is hit)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Tone
{
    double dFrequency;
    double dSeconds;
};

// Soft attack and an exponential tail, so no tone starts or stops with a click.
void appendTone(std::vector<int16_t>* pSamples, const Tone& tone, double dVolume)
{
    const int iCount = static_cast<int>(tone.dSeconds * kRate);
    const int iAttack = kRate / 200;
    for (int i = 0; i < iCount; ++i) {
        const double dTime = static_cast<double>(i) / kRate;
        double dEnvelope = std::exp(-4.0 * dTime / tone.dSeconds);
        if (i < iAttack)
            dEnvelope *= static_cast<double>(i) / iAttack;
        const int iRelease = iCount - i;
        if (iRelease < iAttack)
            dEnvelope *= static_cast<double>(iRelease) / iAttack;
        // A little of the octave above makes it sound less like a test signal.
        const double dWave =
            std::sin(2 * kPi * tone.dFrequency * dTime) + 0.25 * std::sin(2 * kPi * 2 * tone.dFrequency * dTime);
        pSamples->push_back(static_cast<int16_t>(dVolume * dEnvelope * dWave / 1.25 * 32767));
    }
}

void putLe(std::vector<unsigned char>* pOut, uint32_t iValue, int iBytes)
{
    for (int i = 0; i < iBytes; ++i)
        pOut->push_back(static_cast<unsigned char>((iValue >> (8 * i)) & 0xFF));
}

bool writeWav(const char* pPath, const std::vector<int16_t>& samples)
{
    const uint32_t iDataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    putLe(&out, 36 + iDataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(&out, 16, 4);        // format chunk size
    putLe(&out, 1, 2);         // PCM
    putLe(&out, 1, 2);         // mono
    putLe(&out, kRate, 4);     // sample rate
    putLe(&out, kRate * 2, 4); // bytes per second
    putLe(&out, 2, 2);         // block align
    putLe(&out, 16, 2);        // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLe(&out, iDataBytes, 4);
    for (int16_t iSample : samples)
        putLe(&out, static_cast<uint16_t>(iSample), 2);

    FILE* pFile = std::fopen(pPath, "wb");
    if (!pFile)
        return false;
    const bool bOk = std::fwrite(out.data(), 1, out.size(), pFile) == out.size();
    return std::fclose(pFile) == 0 && bOk;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s beep|warning FILE\n", argv[0]);
        return 2;
    }
    std::vector<int16_t> samples;
    if (std::strcmp(argv[1], "beep") == 0) {
        appendTone(&samples, {1318.5, 0.12}, 0.5);
    } else if (std::strcmp(argv[1], "warning") == 0) {
        appendTone(&samples, {987.8, 0.14}, 0.55);
        appendTone(&samples, {659.3, 0.22}, 0.55);
    } else {
        std::fprintf(stderr, "%s: unknown sound %s\n", argv[0], argv[1]);
        return 2;
    }
    if (!writeWav(argv[2], samples)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
