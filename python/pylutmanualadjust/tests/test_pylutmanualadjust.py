import numpy as np
import pytest

from pylutmanualadjust import manual_adjust_in

CCM = np.array([[1.5, -0.3, -0.2], [-0.2, 1.4, -0.2], [0.1, -0.5, 1.4]])
LUMA = np.array([0.213, 0.715, 0.072])


def test_the_published_example():
    result = manual_adjust_in(CCM, 0.5, 0.8)
    assert np.round(result, 5).tolist() == [[1.03967, 0.04161, -0.08128], [-0.04033, 1.12161, -0.08128],
                                            [0.07967, -0.03839, 0.95872]]
    assert np.allclose(result.sum(axis=1), 1, atol=1e-12)


def test_unit_corrections_keep_the_matrix():
    result = manual_adjust_in(CCM, 1, 1)
    assert isinstance(result, np.ndarray) and result.dtype == np.float64
    assert np.allclose(result, CCM, atol=1e-15)


def test_no_hue_correction_gives_the_identity():
    assert np.allclose(manual_adjust_in(CCM, 0, 1), np.eye(3), atol=1e-15)


def test_no_saturation_gives_the_luma_of_the_blended_matrix_in_every_row():
    blended = 0.3 * CCM + 0.7 * np.eye(3)
    result = manual_adjust_in(CCM, 0.3, 0)
    assert np.allclose(result, [LUMA @ blended] * 3, atol=1e-12)


def test_the_matrix_is_not_changed():
    ccm = CCM.copy()
    manual_adjust_in(ccm, 0.5, 0.5)
    assert np.array_equal(ccm, CCM)


@pytest.mark.parametrize("args", [(), (CCM,), (CCM, 0.5), (None, 0.5, 0.5)])
def test_parameters_left_at_none(args):
    with pytest.raises(TypeError):
        manual_adjust_in(*args)
