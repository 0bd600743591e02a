# Feature detection and matching of the calibration fixture.
target_sources(calcPanoCalibCore PRIVATE
)
