// The template figures' outlines in their own coordinates, points in drawing order (closed
// from the last back to the first). Each starts at 0 in x and y, except the pentagon (0.0130).
// Values are kept as single-precision numbers.
#pragma once

#include <array>

#include "Platform/Foundation/Geometry.h"

namespace sign_outline {

constexpr CGPoint P(float x, float y) { return {x, y}; }

inline constexpr std::array kLeftArrow{P(0, 40),  P(10, 0),  P(10, 25), P(30, 25),
                                       P(30, 55), P(10, 55), P(10, 80)};
inline constexpr std::array kRightArrow{P(0, 25),  P(20, 25), P(20, 0), P(30, 40),
                                        P(20, 80), P(20, 55), P(0, 55)};
inline constexpr std::array kUpArrow{P(40, 0),  P(0, 10),  P(25, 10), P(25, 30),
                                     P(55, 30), P(55, 10), P(80, 10)};
inline constexpr std::array kDownArrow{P(25, 0),  P(25, 20), P(0, 20), P(40, 30),
                                       P(80, 20), P(55, 20), P(55, 0)};
inline constexpr std::array k4Stars{P(112, 0),   P(93, 91),   P(0, 112),   P(93, 132),
                                    P(112, 224), P(132, 132), P(224, 112), P(132, 91)};
inline constexpr std::array k5Stars{P(33.287f, 0),       P(25.429f, 24.184f), P(0, 24.184f),
                                    P(20.573f, 39.131f), P(12.715f, 63.316f), P(33.287f, 48.369f),
                                    P(53.859f, 63.316f), P(46.001f, 39.131f), P(66.574f, 24.184f),
                                    P(41.145f, 24.184f)};
inline constexpr std::array k6Stars{P(52, 0),   P(34, 26), P(0, 26),   P(16, 52),
                                    P(0, 78),   P(34, 78), P(52, 104), P(70, 78),
                                    P(104, 78), P(88, 52), P(104, 26), P(70, 26)};
inline constexpr std::array k5Side{P(33.3f, 0), P(0.0130f, 24.1844f), P(12.7275f, 63.3156f),
                                   P(53.8725f, 63.3156f), P(66.5870f, 24.1844f)};
inline constexpr std::array k6Side{P(17.5f, 0),        P(0, 30.3109f),  P(17.5f, 60.6218f),
                                   P(52.5f, 60.6218f), P(70, 30.3109f), P(52.5f, 0)};
inline constexpr std::array kRight{P(71, 0), P(75, 4), P(25, 54), P(0, 29), P(4, 25), P(25, 46)};
inline constexpr std::array kErro{P(4, 0),   P(35, 31), P(66, 0), P(70, 4), P(39, 35), P(70, 66),
                                  P(66, 70), P(35, 39), P(4, 70), P(0, 66), P(31, 35), P(0, 4)};
inline constexpr std::array kLighting{P(0, 17),  P(30, 34), P(21, 39), P(49, 56),
                                      P(41, 60), P(87, 87), P(60, 51), P(66, 48),
                                      P(45, 28), P(51, 24), P(34, 0)};
inline constexpr std::array kBoom1{
    P(2, 13),   P(27, 45), P(0, 51),   P(21, 69), P(1, 85),    P(33, 82), P(28, 103), P(45, 92),
    P(49, 126), P(61, 87), P(78, 116), P(82, 85), P(106, 106), P(99, 76), P(126, 78), P(104, 61),
    P(123, 48), P(97, 42), P(107, 27), P(83, 31), P(84, 0),    P(63, 34), P(49, 13),  P(41, 36)};
inline constexpr std::array kBoom2{
    P(25, 30),  P(30, 44),  P(7, 46),   P(21, 65),  P(0, 72),   P(18, 87),  P(6, 100),
    P(27, 103), P(27, 122), P(42, 102), P(49, 111), P(55, 98),  P(65, 106), P(68, 90),
    P(85, 98),  P(83, 82),  P(106, 87), P(93, 69),  P(103, 63), P(96, 53),  P(121, 37),
    P(93, 36),  P(101, 18), P(82, 32),  P(82, 0),   P(64, 24),  P(55, 10),  P(48, 34)};
inline constexpr std::array kRoundRectLabel{P(0, 0), P(26, 148), P(46, 168), P(68, 148),
                                            P(168, 148)};
inline constexpr std::array kEllipseLabel{P(0, 0), P(38, 143), P(40, 176), P(70, 156), P(177, 158)};
inline constexpr std::array kCloudLabel{P(0, 0),   P(100, 70), P(58, 68), P(90, 86),
                                        P(65, 86), P(85, 96),  P(68, 96), P(83, 104)};
// The triangles and the diamond take their corners from the rectangle alone.
inline constexpr std::array kThreeCorners{P(0, 0), P(0, 0), P(0, 0)};
inline constexpr std::array kFourCorners{P(0, 0), P(0, 0), P(0, 0), P(0, 0)};

}  // namespace sign_outline
