#pragma once
// The box-drawing strings of the setup program's frame and instruction boxes (code page 437).
#include <string>

namespace talvero {

struct BoxStrings {
  // The double-line frame of every screen.
  std::string doubleTopLeft;
  std::string doubleHorizontal;  // 76 characters: the top and bottom edge between the corners
  std::string doubleTopRight;
  std::string doubleBottomLeft;
  std::string doubleBottomRight;
  std::string doubleVertical;
  // The single-line instruction boxes.
  std::string singleTopLeft;
  std::string singleHorizontal;  // 18 characters
  std::string singleTopRight;
  std::string singleLeftTee;
  std::string singleRightTee;
  std::string singleBottomLeft;
  std::string singleBottomRight;
  std::string singleVertical;
};

BoxStrings buildBoxStrings();

}  // namespace talvero
