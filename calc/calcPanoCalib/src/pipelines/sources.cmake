# Calibration pipelines: model, production and per-set calibration.
target_sources(calcPanoCalibCore PRIVATE
)
