import numpy as np
import pytest

from pydoubletoint import pydoubletoint


@pytest.mark.parametrize("row,expected", [
    ((0.502, 0.249, 0.249), (128, 64, 64)),  # rounds to 257; the first entry errs most
    ((0.6, 0.5, 0.5), (0, 128, 128)),  # the whole deviation of 154 lands on one entry
    ((1.0, 0.0, 0.0), (256, 0, 0)),
    ((0.25, 0.5, 0.25), (64, 128, 64)),
    ((76.5 / 256, 77.5 / 256, 102 / 256), (76, 78, 102)),  # halves round to even
    # Equal rounding errors: the stable order puts the last of them last.
    ((10.25 / 256, 10.25 / 256, 235.25 / 256), (10, 10, 236)),
    ((1.5, -0.3, -0.2), (384, -77, -51)),
])
def test_rows(row, expected):
    matrix = np.array([row, (0, 1, 0), (0, 0, 1)], dtype=float)
    result = pydoubletoint(matrix)
    assert result.dtype == np.float64
    assert tuple(result[0]) == expected
    assert result[1].tolist() == [0, 256, 0] and result[2].tolist() == [0, 0, 256]


def test_every_row_sums_to_256():
    rng = np.random.default_rng(17)
    for _ in range(200):
        matrix = rng.uniform(-0.8, 1.8, (3, 3))
        matrix[:, 2] = 1 - matrix[:, 0] - matrix[:, 1]
        result = pydoubletoint(matrix)
        assert result.sum(axis=1).tolist() == [256, 256, 256]
        assert np.all(result == np.round(result))
        # Each entry stays within one of its scaled value, but for the one
        # that takes the deviation.
        assert np.sum(np.abs(result - 256 * matrix) > 1) <= 3


def test_whole_number_matrices_come_back_scaled():
    matrix = np.array([[1.5, -0.25, -0.25], [-0.125, 1.25, -0.125], [0.0, -0.5, 1.5]])
    before = matrix.copy()
    assert np.array_equal(pydoubletoint(matrix), 256 * matrix)
    assert np.array_equal(matrix, before)


@pytest.mark.parametrize("argument,error", [
    (np.eye(4), ValueError),
    (np.ones((3, 2)), ValueError),
    (np.ones(9), ValueError),
    ([[1, 0, 0], [0, 1, 0], [0, 0, 1]], AttributeError),
    (None, AttributeError),
])
def test_bad_matrices(argument, error):
    with pytest.raises(error):
        pydoubletoint(argument)
