/*
 * Defines console strings as inline constexpr pointers, so every source that includes them shares
 * one definition and nothing is built at run time. Some entries are whole messages; others are
 * pieces of a line with their own spaces at the ends, to be joined around a number. Newlines sit
 * inside only some of the texts. The literals have no u8 prefix, so the bytes that reach the
 * console also depend on the build's execution character set.
 */
#pragma once

// Console texts of the prepared-chessboard job: the reader's echo and error lines and the
// board preparation's progress, warnings and errors. Written in UTF-8.

namespace panocalib::preparation_text {

// The word that starts every echo line of a job count or flag ("output").
inline constexpr const char *kEcho = "输出";

inline constexpr const char *kNoAutoVersion = "!!Error: No IsAuto_Version.";
inline constexpr const char *kNoCameraCount = "!!Error: No camera_count.";
inline constexpr const char *kNoChessboardCount = "!!Error: No chessboard_count.";
inline constexpr const char *kNoMinCount = "!!Error: No Min_ChessboardCount_Limit.";
inline constexpr const char *kNoLongEdge = "!!Error: No IsLongEdgeStitching.";
inline constexpr const char *kNoRotating = "!!Error: No IsRotating180.";
// Two of these three texts name a pair of settings, so the printed line alone does not tell which
// of the two was refused. IsAuto_Version has a text for being absent but none for a wrong value.
inline constexpr const char *kBadCounts = "!!Error: Incorrect camera_count or chessboard_count.";
inline constexpr const char *kBadFlags = "!!Error: Incorrect IsLongEdgeStitching or IsRotating180.";
inline constexpr const char *kBadMinCount = "!!Error: Incorrect Min_ChessboardCount_Limit.";
inline constexpr const char *kInsufficientInput = "!!Error: Insufficient input image.";
inline constexpr const char *kCopyCompleted = "****** Copy Chessboard Completed ******";
inline constexpr const char *kUnmatchedMask = "!!Error: Unmatched mask info.";
inline constexpr const char *kMaskCorrect = "****** Mask info is correct ******";
inline constexpr const char *kCropCompleted = "****** Crop Chessboard Completed ******";
inline constexpr const char *kNoCamerasOrSets = "!!Error: No camera_info or calibration_sets to prepare the chessboards.";

// Mask flow.
inline constexpr const char *kInsufficientMaskInput = "!!Error: Insufficient imput image.";
inline constexpr const char *kMaskOutOfRange = "!!Error: Mask info exceeds the image range.";

// Automatic matching.
inline constexpr const char *kMinCountAboveCount =
    "\n!!Error: Min_ChessboardCount_Limit is greater than chessboard_count.\n";
// Starts with a newline but does not end with one, while the text above carries both.
inline constexpr const char *kWrongOrientation =
    "\n****** ！！Error:棋盘格拼接或旋转方式选择错误，请检查yml文件配置！！ ******";
inline constexpr const char *kNoBoardFound =
    "\n****** ！！Error:棋盘格拼接或旋转方式选择错误，请清理base文件夹，并检查yml文件配置！！ ******";
// Ends directly after "camera", so with kAndCamera and kBannerEnd the numbers 1 and 2 read
// "camera1 and camera2 ****** ".
inline constexpr const char *kDetectionFinished = "****** Detection Finished: camera";
inline constexpr const char *kMatchingFinished = "****** Matching Finished: camera";
inline constexpr const char *kAndCamera = " and camera";
inline constexpr const char *kBannerEnd = " ****** ";
// The three time labels end in "= " and kTimeEnd opens with " ms", so a bare number fits between
// them: "= 12 ms".
inline constexpr const char *kFindTime = "****** find总用时 = ";
inline constexpr const char *kDetectionTime = "****** 检测总用时 = ";
inline constexpr const char *kMatchingTime = "****** 匹配总用时 = ";
inline constexpr const char *kTimeEnd = " ms ****** ";
inline constexpr const char *kMissingIndex = "缺失的棋盘格序号 = ";
inline constexpr const char *kAllMissing = "\n****** ！！Error:Wrong chessboard width or height, please check .yml file！！ ******";
inline constexpr const char *kNamingFailed = "****** 程序终止，标定图片命名过程出现错误，请初始化目标文件夹，并重新运行程序 ******";
inline constexpr const char *kPleaseCheck = "请检查->";
inline constexpr const char *kMatchFailed = "****** Match Chessboards Failed! ******\n";
// Faulty boards or uneven spacing alone is worded as a warning about accuracy; both together, or
// too many faulty boards, is worded as a stop of the program.
inline constexpr const char *kTooManyFaulty = "****** ！！程序终止，错误棋盘格数量过多！！ ******";
inline constexpr const char *kUnevenAndFaulty = "****** ！！程序终止，棋盘格非均匀排布，同时存在错误棋盘格！！ ******";
inline constexpr const char *kFaultyWarning = "****** ！！存在错误棋盘格，可能影响标定精度！！ ******";
inline constexpr const char *kUnevenWarning = "****** ！！棋盘格非均匀排布，可能影响标定精度！！ ******";
inline constexpr const char *kMatchSucceeded = "****** Match Chessboards Successfully! ******";

} // namespace panocalib::preparation_text
