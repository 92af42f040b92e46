// The media module: clips demuxed and decoded by FFmpeg, pictures converted
// once to RGB32 at the clip's size, sound resampled to the output's format.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/Errors.h"
#include "platform/Media.h"

#include <QFile>

#include <deque>

namespace {

// The buffer starts zeroed, so the result is always terminated, even if av_strerror writes
// nothing.
std::string Text(int Error)
{
    char Buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(Error, Buffer, sizeof Buffer);
    return Buffer;
}

// Open sets up the demuxer and decoders and throws EMCIDeviceError on failure. Next reads packets
// until a piece is ready. Decoded pictures and sound are queued in FReady in the order the
// decoders produce them, so the two kinds interleave and each carries its own time.
class TFfmpegClip : public platform::TClipDecoder {
public:
    TFfmpegClip(const QString& Path, int Rate, int Channels) : FName(Path.toStdString()), FRate(Rate), FChannels(Channels)
    {
        // Open can fail partway, so Close frees whatever was set up; the FFmpeg free functions
        // accept null and already-freed pointers.
        try {
            Open(Path);
        } catch (...) {
            Close();
            throw;
        }
    }
    ~TFfmpegClip() override { Close(); }

    // Only valid after construction succeeded, which guarantees FVideo is set.
    QSize Size() const override { return {FVideo->width, FVideo->height}; }
    // This can turn false after decoding starts, when the resampler for the first sound frame
    // cannot be set up.
    bool HasSound() const override { return FAudio != nullptr && !FSoundBroken; }

    // A packet may yield no frame, so reading loops. Once the file has ended and the queue is
    // empty, every call returns a default piece.
    platform::TClipPiece Next() override
    {
        while (FReady.empty() && !FEnded)
            ReadAndDecode();
        if (FReady.empty())
            return {};
        platform::TClipPiece Piece = std::move(FReady.front());
        FReady.pop_front();
        return Piece;
    }

private:
    std::string FName;
    int FRate, FChannels;
    AVFormatContext* FFormat = nullptr;
    AVCodecContext* FVideo = nullptr;
    AVCodecContext* FAudio = nullptr;
    int FVideoStream = -1, FAudioStream = -1;
    SwsContext* FScale = nullptr;
    SwrContext* FResample = nullptr;
    AVPacket* FPacket = nullptr;
    AVFrame* FFrame = nullptr;
    std::deque<platform::TClipPiece> FReady;
    bool FEnded = false;
    bool FSoundBroken = false;

    [[noreturn]] void Fail(const std::string& Why) const
    {
        throw EMCIDeviceError("Cannot play clip \"" + FName + "\": " + Why);
    }

    // Decoding runs on one thread. Each failure frees the context before Fail throws, so the
    // caller has nothing to clean up.
    AVCodecContext* OpenDecoder(int Stream)
    {
        const AVCodecParameters* Parameters = FFormat->streams[Stream]->codecpar;
        const AVCodec* Codec = avcodec_find_decoder(Parameters->codec_id);
        if (!Codec)
            Fail(std::string("no decoder for ") + avcodec_get_name(Parameters->codec_id));
        AVCodecContext* Context = avcodec_alloc_context3(Codec);
        if (!Context || avcodec_parameters_to_context(Context, Parameters) < 0) {
            avcodec_free_context(&Context);
            Fail("cannot set up the decoder");
        }
        Context->thread_count = 1;
        if (const int Error = avcodec_open2(Context, Codec, nullptr); Error < 0) {
            avcodec_free_context(&Context);
            Fail(Text(Error));
        }
        return Context;
    }

    void Open(const QString& Path)
    {
        const QByteArray Native = QFile::encodeName(Path);
        AVDictionary* Options = nullptr;
        // Damaged files are not searched through without end.
        av_dict_set(&Options, "probesize", "1048576", 0);
        // probesize counts bytes (1 MiB) and analyzeduration counts microseconds (2 s), which
        // bounds how far stream detection reads.
        av_dict_set(&Options, "analyzeduration", "2000000", 0);
        const int Opened = avformat_open_input(&FFormat, Native.constData(), nullptr, &Options);
        // The dictionary is freed on both paths. A failed avformat_open_input frees and nulls
        // FFormat itself.
        av_dict_free(&Options);
        if (Opened < 0)
            Fail(Text(Opened));
        if (const int Error = avformat_find_stream_info(FFormat, nullptr); Error < 0)
            Fail(Text(Error));
        FVideoStream = av_find_best_stream(FFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (FVideoStream < 0)
            Fail("no video in the file");
        const AVCodecParameters* Picture = FFormat->streams[FVideoStream]->codecpar;
        // The limits are checked before any decoder is opened. A zero or negative side fails as
        // well.
        if (Picture->width <= 0 || Picture->height <= 0 || Picture->width > platform::MaxClipSide || Picture->height > platform::MaxClipSide ||
            std::int64_t(Picture->width) * Picture->height > platform::MaxClipPixels)
            Fail(std::to_string(Picture->width) + " x " + std::to_string(Picture->height) + " pixels is larger than any clip of a disc");
        FVideo = OpenDecoder(FVideoStream);
        // A Channels value of 0 means no sound is wanted. Otherwise the audio stream chosen is the
        // one related to the video stream.
        FAudioStream = FChannels > 0 ? av_find_best_stream(FFormat, AVMEDIA_TYPE_AUDIO, -1, FVideoStream, nullptr, 0) : -1;
        if (FAudioStream >= 0) {
            try {
                FAudio = OpenDecoder(FAudioStream);
            } catch (const EMCIDeviceError&) {
                FAudio = nullptr; // a clip whose sound cannot be decoded plays silently
                FAudioStream = -1;
            }
        }
        // Discarded streams are dropped by the demuxer, so av_read_frame hands out only the two
        // streams in use.
        for (unsigned i = 0; i < FFormat->nb_streams; ++i)
            if (int(i) != FVideoStream && int(i) != FAudioStream)
                FFormat->streams[i]->discard = AVDISCARD_ALL;
        FPacket = av_packet_alloc();
        FFrame = av_frame_alloc();
        if (!FPacket || !FFrame)
            Fail("not enough memory");
    }

    void Close()
    {
        av_frame_free(&FFrame);
        av_packet_free(&FPacket);
        sws_freeContext(FScale);
        FScale = nullptr;
        swr_free(&FResample);
        avcodec_free_context(&FVideo);
        avcodec_free_context(&FAudio);
        avformat_close_input(&FFormat);
    }

    // A frame with no timestamp counts as 0 s. A timestamp of 3003 with a time base of 1/30000
    // gives 0.1001 s.
    double Seconds(const AVFrame* Frame, int Stream) const
    {
        const std::int64_t Pts = Frame->best_effort_timestamp;
        if (Pts == AV_NOPTS_VALUE)
            return 0;
        return double(Pts) * av_q2d(FFormat->streams[Stream]->time_base);
    }

    // Every read error is treated as the end. A null packet puts each decoder into draining, so
    // frames it still holds come out before FEnded is set.
    void ReadAndDecode()
    {
        const int Read = av_read_frame(FFormat, FPacket);
        if (Read < 0) {
            // The end, or the file breaks off: what is buffered still comes.
            if (FVideo)
                Drain(FVideo, nullptr, FVideoStream);
            if (FAudio)
                Drain(FAudio, nullptr, FAudioStream);
            FEnded = true;
            return;
        }
        if (FPacket->stream_index == FVideoStream)
            Drain(FVideo, FPacket, FVideoStream);
        else if (FPacket->stream_index == FAudioStream)
            Drain(FAudio, FPacket, FAudioStream);
        // The packet is unreferenced so the same AVPacket can be reused for the next read.
        av_packet_unref(FPacket);
    }

    // With Packet null, a send error is ignored so the remaining frames are still received. A
    // rejected real packet is dropped. Frames are taken until the decoder asks for more input or
    // is empty.
    void Drain(AVCodecContext* Decoder, const AVPacket* Packet, int Stream)
    {
        if (avcodec_send_packet(Decoder, Packet) < 0 && Packet)
            return; // a damaged packet is skipped
        while (avcodec_receive_frame(Decoder, FFrame) >= 0) {
            if (Decoder == FVideo)
                TakePicture(Stream);
            else
                TakeSound(Stream);
            av_frame_unref(FFrame);
        }
    }

    void TakePicture(int Stream)
    {
        // A frame whose size differs from the stream's is not drawn.
        if (FFrame->width != FVideo->width || FFrame->height != FVideo->height)
            return;
        // Only the pixel format changes; the size stays the same, so point sampling is enough. The
        // cached context is reused while the input stays the same. BGRA bytes match how
        // Format_RGB32 lies in memory on little-endian machines.
        FScale = sws_getCachedContext(FScale, FFrame->width, FFrame->height, AVPixelFormat(FFrame->format), FFrame->width, FFrame->height,
                                      AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        if (!FScale)
            return;
        platform::TClipPiece Piece;
        Piece.Kind = platform::TClipPiece::Picture;
        Piece.Time = Seconds(FFrame, Stream);
        Piece.Frame = QImage(FFrame->width, FFrame->height, QImage::Format_RGB32);
        // One plane, using the QImage's own line stride, which may include padding.
        std::uint8_t* Planes[4] = {Piece.Frame.bits(), nullptr, nullptr, nullptr};
        const int Strides[4] = {int(Piece.Frame.bytesPerLine()), 0, 0, 0};
        sws_scale(FScale, FFrame->data, FFrame->linesize, 0, FFrame->height, Planes, Strides);
        FReady.push_back(std::move(Piece));
    }

    void TakeSound(int Stream)
    {
        if (FSoundBroken)
            return;
        // The resampler is set up once, from the first sound frame, to give interleaved signed
        // 16-bit samples at the output's rate and default channel layout.
        if (!FResample) {
            AVChannelLayout Out;
            av_channel_layout_default(&Out, FChannels);
            if (swr_alloc_set_opts2(&FResample, &Out, AV_SAMPLE_FMT_S16, FRate, &FFrame->ch_layout, AVSampleFormat(FFrame->format),
                                    FFrame->sample_rate, 0, nullptr) < 0 ||
                swr_init(FResample) < 0) {
                swr_free(&FResample);
                FSoundBroken = true; // no usable sound: the clip plays on silently
                return;
            }
        }
        // This is an upper bound that includes samples the resampler still holds. For example,
        // 1024 input samples at 48000 Hz going to 44100 Hz give about 941 plus whatever is
        // buffered.
        const int Most = swr_get_out_samples(FResample, FFrame->nb_samples);
        if (Most <= 0)
            return;
        platform::TClipPiece Piece;
        Piece.Kind = platform::TClipPiece::Sound;
        Piece.Time = Seconds(FFrame, Stream);
        Piece.Samples.resize(std::size_t(Most) * std::size_t(FChannels));
        std::uint8_t* Out[1] = {reinterpret_cast<std::uint8_t*>(Piece.Samples.data())};
        // Interleaved output needs one plane. Got may be below Most, so the piece is shrunk to it;
        // a result of zero or less produces no piece.
        const int Got = swr_convert(FResample, Out, Most, const_cast<const std::uint8_t**>(FFrame->extended_data), FFrame->nb_samples);
        if (Got <= 0)
            return;
        Piece.Samples.resize(std::size_t(Got) * std::size_t(FChannels));
        FReady.push_back(std::move(Piece));
    }
};

class TFfmpegModule : public platform::TMediaModule {
public:
    std::unique_ptr<platform::TClipDecoder> OpenClip(const QString& Path, int Rate, int Channels) override
    {
        // This sets FFmpeg's logging level for the whole process, on every open.
        av_log_set_level(AV_LOG_QUIET);
        return std::make_unique<TFfmpegClip>(Path, Rate, Channels);
    }
};

} // namespace

// The same export pattern as the other modules: a single static module, cast to TMediaModule*
// before void*.
extern "C" __attribute__((visibility("default"))) void* TavlinMediaModule()
{
    static TFfmpegModule Module;
    return static_cast<platform::TMediaModule*>(&Module);
}
