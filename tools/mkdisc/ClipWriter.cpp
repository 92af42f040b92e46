extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "ClipWriter.h"

#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Turns a negative libav return code into std::runtime_error, with What followed by libav's own
// text for that code; zero and positive results pass through unchanged.
void Check(int Result, const char* What)
{
    if (Result < 0) {
        char Text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(Result, Text, sizeof Text);
        throw std::runtime_error(std::string(What) + ": " + Text);
    }
}

// Holds one encoder context and the container stream it feeds; the destructor frees the context,
// and the stream is left to the format context it was added to.
struct TEncoder {
    AVCodecContext* Context = nullptr;
    AVStream* Stream = nullptr;
    ~TEncoder() { avcodec_free_context(&Context); }
};

// Setup fills in the codec parameters before avcodec_open2 reads them; the stream is made only
// after opening, so its parameters can be copied from the opened context.
void Open(TEncoder& E, AVFormatContext* Format, AVCodecID Id, const std::function<void(AVCodecContext*)>& Setup)
{
    const AVCodec* Codec = avcodec_find_encoder(Id);
    if (!Codec)
        throw std::runtime_error(std::string("no encoder for ") + avcodec_get_name(Id));
    E.Context = avcodec_alloc_context3(Codec);
    Setup(E.Context);
    // Containers that keep codec headers out of band need the encoder to put them in extradata
    // rather than in the packets.
    if (Format->oformat->flags & AVFMT_GLOBALHEADER)
        E.Context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(E.Context, Codec, nullptr), "open encoder");
    E.Stream = avformat_new_stream(Format, nullptr);
    Check(avcodec_parameters_from_context(E.Stream->codecpar, E.Context), "stream parameters");
    E.Stream->time_base = E.Context->time_base;
}

// A null Frame flushes the encoder; every packet that is ready is written, and the loop ends once
// the encoder wants more input or has finished.
void Send(TEncoder& E, AVFormatContext* Format, AVFrame* Frame)
{
    Check(avcodec_send_frame(E.Context, Frame), "encode");
    AVPacket* Packet = av_packet_alloc();
    while (avcodec_receive_packet(E.Context, Packet) >= 0) {
        // Packet times come in the codec's time base, and the stream's may differ once the header
        // has been written.
        av_packet_rescale_ts(Packet, E.Context->time_base, E.Stream->time_base);
        Packet->stream_index = E.Stream->index;
        Check(av_interleaved_write_frame(Format, Packet), "write");
    }
    av_packet_free(&Packet);
}

} // namespace

namespace discwriters {

// The picture size is taken from the first frame, so Frames must not be empty; the clip goes to a
// temporary AVI through libav and its bytes are returned.
QByteArray EncodeClip(const std::vector<QImage>& Frames, int Fps, const TSound& Sound, TClipVideo Video, TClipSound SoundKind)
{
    av_log_set_level(AV_LOG_ERROR);
    // The temporary file only supplies a unique name in the current folder; it is closed so libav
    // can open the path itself, and it is removed when File goes out of scope, after the bytes are
    // read back.
    QTemporaryFile File(QStringLiteral("mkdisc-XXXXXX.avi"));
    if (!File.open())
        throw std::runtime_error("no temporary file for a clip");
    const QByteArray Path = QFile::encodeName(File.fileName());
    File.close();

    AVFormatContext* Format = nullptr;
    Check(avformat_alloc_output_context2(&Format, nullptr, "avi", Path.constData()), "AVI output");
    const int W = Frames.front().width(), H = Frames.front().height();
    // Cinepak takes 24-bit RGB; Microsoft Video 1 takes 15-bit 555 RGB in little-endian words.
    const AVPixelFormat PixelFormat = Video == TClipVideo::Cinepak ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_RGB555LE;
    TEncoder Picture, Audio;
    Open(Picture, Format, Video == TClipVideo::Cinepak ? AV_CODEC_ID_CINEPAK : AV_CODEC_ID_MSVIDEO1, [&](AVCodecContext* C) {
        C->width = W;
        C->height = H;
        C->pix_fmt = PixelFormat;
        C->time_base = {1, Fps};
        C->framerate = {Fps, 1};
        // A key frame at least every ten frames.
        C->gop_size = 10;
    });
    if (SoundKind != TClipSound::None)
        Open(Audio, Format, SoundKind == TClipSound::ImaAdpcm ? AV_CODEC_ID_ADPCM_IMA_WAV : AV_CODEC_ID_PCM_U8, [&](AVCodecContext* C) {
            C->sample_rate = Sound.Rate;
            av_channel_layout_default(&C->ch_layout, 1);
            C->sample_fmt = SoundKind == TClipSound::ImaAdpcm ? AV_SAMPLE_FMT_S16P : AV_SAMPLE_FMT_U8;
            C->time_base = {1, Sound.Rate};
            // An IMA ADPCM block of mono sound holds 505 samples, the first in a four-byte header
            // and two a byte after it: 1 + 252 × 2. PCM leaves frame_size at 0, and the chunk size
            // below falls back to 1024 samples.
            C->frame_size = SoundKind == TClipSound::ImaAdpcm ? 505 : 0;
        });
    // The file is opened and the header written only after both streams exist.
    Check(avio_open(&Format->pb, Path.constData(), AVIO_FLAG_WRITE), "open file");
    Check(avformat_write_header(Format, nullptr), "header");

    // Pictures and sound interleaved in time order.
    SwsContext* Scale = sws_getContext(W, H, AV_PIX_FMT_BGRA, W, H, PixelFormat, SWS_POINT, nullptr, nullptr, nullptr);
    // One picture frame is allocated once and reused for every picture.
    AVFrame* VideoFrame = av_frame_alloc();
    VideoFrame->format = PixelFormat;
    VideoFrame->width = W;
    VideoFrame->height = H;
    Check(av_frame_get_buffer(VideoFrame, 0), "picture buffer");
    AVFrame* SoundFrame = av_frame_alloc();
    // Chunk is zero when there is no sound, which makes SendSoundUpTo do nothing and skips the
    // audio flush.
    const int Chunk = SoundKind == TClipSound::None ? 0 : (Audio.Context->frame_size > 0 ? Audio.Context->frame_size : 1024);
    std::size_t SoundAt = 0;
    // Sends whole chunks while a chunk starts before Seconds, so sound leads the pictures by less
    // than one chunk. Example: 22050 Hz, 505-sample chunks, 10 fps: before frame 0 (up to 0.1 s)
    // chunks starting at 0, 505, 1010, 1515 and 2020 go out, leaving SoundAt at 2525.
    auto SendSoundUpTo = [&](double Seconds) {
        while (Chunk && SoundAt < Sound.Samples.size() && double(SoundAt) / Sound.Rate < Seconds) {
            // av_frame_get_buffer needs a frame without a buffer, so the previous chunk's is
            // released first.
            av_frame_unref(SoundFrame);
            SoundFrame->format = Audio.Context->sample_fmt;
            SoundFrame->nb_samples = Chunk;
            SoundFrame->sample_rate = Sound.Rate;
            av_channel_layout_default(&SoundFrame->ch_layout, 1);
            Check(av_frame_get_buffer(SoundFrame, 0), "sound buffer");
            for (int i = 0; i < Chunk; ++i) {
                // Past the last sample the final chunk is padded with silence.
                const float S = SoundAt + std::size_t(i) < Sound.Samples.size() ? Sound.Samples[SoundAt + std::size_t(i)] : 0.0f;
                // Samples are clamped to -1..1; IMA takes signed 16-bit, while 8-bit PCM is
                // unsigned with silence at 128, so -1 becomes 1 and 1 becomes 255.
                if (SoundKind == TClipSound::ImaAdpcm)
                    reinterpret_cast<std::int16_t*>(SoundFrame->data[0])[i] = std::int16_t(std::lround(std::clamp(S, -1.0f, 1.0f) * 32767));
                else
                    SoundFrame->data[0][i] = std::uint8_t(std::lround(std::clamp(S, -1.0f, 1.0f) * 127) + 128);
            }
            // Sound pts counts samples, matching the 1/Rate time base.
            SoundFrame->pts = std::int64_t(SoundAt);
            SoundAt += std::size_t(Chunk);
            Send(Audio, Format, SoundFrame);
        }
    };
    for (std::size_t f = 0; f < Frames.size(); ++f) {
        // Sound up to the end of frame f goes out before the frame, keeping packets in time order
        // for the interleaver.
        SendSoundUpTo(double(f + 1) / Fps);
        const QImage Image = Frames[f].convertToFormat(QImage::Format_RGB32);
        // RGB32 lies in memory as B, G, R, A bytes on little-endian machines, matching the BGRA
        // source format given to Scale.
        const std::uint8_t* In[1] = {Image.constBits()};
        const int InStride[1] = {int(Image.bytesPerLine())};
        // Gives the frame a buffer of its own if the encoder still references the previous one.
        Check(av_frame_make_writable(VideoFrame), "picture");
        sws_scale(Scale, In, InStride, 0, H, VideoFrame->data, VideoFrame->linesize);
        // Video pts is the frame index, in the 1/Fps time base.
        VideoFrame->pts = std::int64_t(f);
        Send(Picture, Format, VideoFrame);
    }
    // Sends all remaining sound, however far it runs past the last picture.
    SendSoundUpTo(1e9);
    // Null frames drain what the encoders still hold before the trailer completes the file.
    Send(Picture, Format, nullptr);
    if (Chunk)
        Send(Audio, Format, nullptr);
    Check(av_write_trailer(Format), "trailer");
    av_frame_free(&VideoFrame);
    av_frame_free(&SoundFrame);
    sws_freeContext(Scale);
    avio_closep(&Format->pb);
    avformat_free_context(Format);

    QFile Written(File.fileName());
    if (!Written.open(QIODevice::ReadOnly))
        throw std::runtime_error("clip not written");
    return Written.readAll();
}

} // namespace discwriters
