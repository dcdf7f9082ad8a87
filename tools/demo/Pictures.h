#pragma once
// The sample game's pictures, painted from recipes.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo/Canvas.h"

struct DemoPicture {
    std::string name;  // member name in the picture archive (UTF-8)
    Canvas canvas;
    bool alpha;  // written with the alpha extension
};

std::vector<DemoPicture> PaintPictures();
// The picture as the game's BMP file (with its alpha plane when `alpha`).
std::vector<std::uint8_t> EncodePicture(const DemoPicture& picture);
// The masks, patterns and frames the sample game's transitions use.
std::vector<DemoPicture> PaintTransitionPictures();
// The panels, labels and buttons of the lesson screen.
std::vector<DemoPicture> PaintTrainingPictures();
// The extras' event pictures, screens and parts; thumbnails are scaled from `painted` and the
// event pictures.
std::vector<DemoPicture> PaintExtraPictures(const std::vector<DemoPicture>& painted);
// The weather's scenes and particle pictures.
std::vector<DemoPicture> PaintWeatherPictures();
