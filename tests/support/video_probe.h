#pragma once
// What a written video holds, read by the FFmpeg command-line tools: its streams' entries and a
// frame decoded to a picture.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/core/image.h"

// What ffprobe reads of one stream ("v:0", "a:0") or, with an empty selector, of the container:
// its entries by key.
inline std::map<std::string, std::string> Probe(const std::filesystem::path& file, const std::string& stream) {
    const std::string entries = stream.empty()
                                    ? "format=duration,format_name"
                                    : "stream=codec_type,codec_name,width,height,nb_read_frames,sample_rate,channels";
    std::string command = "ffprobe -v error -count_frames -show_entries " + entries + " -of default=nw=1 ";
    if (!stream.empty()) command += "-select_streams " + stream + " ";
    command += "'" + file.string() + "' 2>&1";
    std::map<std::string, std::string> out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        const auto eq = text.find('=');
        if (eq != std::string::npos) out[text.substr(0, eq)] = text.substr(eq + 1);
    }
    pclose(pipe);
    return out;
}

// Frame `index` of a video, decoded to a picture.
inline Image DecodeFrame(const std::filesystem::path& file, int index, const std::filesystem::path& png) {
    const std::string command = "ffmpeg -v error -y -i '" + file.string() + "' -vf 'select=eq(n\\," +
                                std::to_string(index) + ")' -vframes 1 '" + png.string() + "' 2>&1";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(png)) return {};
    return Image::LoadFile(png.string());
}

