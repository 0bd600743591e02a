import math

import numpy as np
import pytest
from concurrent_calls import differing_calls

import pylutstats
from pylutstats import Stats, get_stats
from pycolordiff import color_diff
from pychrp import chrp


def chart(count, seed):
    rng = np.random.default_rng(seed)
    reference = np.vstack([rng.uniform(30, 80, count), rng.uniform(-50, 50, count), rng.uniform(-50, 50, count)])
    measured = reference + rng.normal(0, 3, (3, count))
    return measured, reference


def check_statistics(record, values):
    values = np.asarray(values, dtype=float)
    assert record.mean == pytest.approx(values.mean(), rel=1e-12)
    assert record.rms == pytest.approx(math.sqrt((values ** 2).mean()), rel=1e-12)
    assert record.min == values.min() and record.max == values.max()
    assert record.std == pytest.approx(math.sqrt(((values - values.mean()) ** 2).mean()), rel=1e-9)


def test_the_result_records():
    assert type(Stats) is type and Stats.__module__ == "pylutstats"
    for name in ("Dcab", "DEab", "Chrp"):
        assert getattr(Stats, name).__qualname__ == "Stats." + name


@pytest.mark.parametrize("criterion", ["CIE76", "CIE2000"])
def test_statistics_of_a_24_patch_chart(criterion):
    measured, reference = chart(24, 11)
    result = get_stats(measured, reference, criterion, 24)
    assert type(result) is Stats
    for name in ("Dcab", "DEab", "Chrp"):
        assert type(getattr(result, name)) is getattr(Stats, name)
    pairs = [color_diff(measured[:, i], reference[:, i], criterion) for i in range(24)]
    assert result.DEab.patches == [pair[0] for pair in pairs]
    assert result.Dcab.patches == [pair[1] for pair in pairs]
    assert len(result.Chrp.patches) == 18
    check_statistics(result.DEab, result.DEab.patches)
    check_statistics(result.Dcab, result.Dcab.patches)
    check_statistics(result.Chrp, chrp(measured, reference, 24))


def test_more_columns_than_patches():
    measured, reference = chart(30, 12)
    result = get_stats(measured, reference, "CIE2000", 20)
    assert len(result.DEab.patches) == 20
    # chrp sees every column; the statistics take the first 20 ratios.
    assert len(result.Chrp.patches) == 30
    check_statistics(result.Chrp, chrp(measured, reference, 20)[:20])


@pytest.mark.parametrize("change,message", [
    (lambda m, r: (m, r, 0), "color_cnt must be a whole number above 0"),
    (lambda m, r: (m, r, 2.0), "color_cnt must be a whole number above 0"),
    (lambda m, r: (m, r, 6), "lab_img must hold 3 rows of at least color_cnt = 6 patches"),
    (lambda m, r: (np.where(m == m[0, 2], math.nan, m), r, 5), "lab_img must hold 3 rows"),
    (lambda m, r: (m, np.full_like(r, math.inf), 5), "lab_ref must hold 3 rows"),
    (lambda m, r: (m, np.vstack([r[0], 0 * r[1:]]), 5), "patch 0 of lab_ref has no chroma"),
])
def test_patches_that_cannot_be_rated_are_refused_and_keep_the_last_results(change, message):
    measured, reference = chart(5, 13)
    result = get_stats(measured, reference, "CIE76", 5)
    kept = (list(result.DEab.patches), result.Dcab.mean, list(result.Chrp.patches))
    with pytest.raises(ValueError, match=message):
        get_stats(*change(measured, reference)[:2], "CIE76", change(measured, reference)[2])
    assert (result.DEab.patches, result.Dcab.mean, list(result.Chrp.patches)) == kept
    assert_no_results_in_the_classes()


def test_a_difference_that_is_not_a_pair(monkeypatch):
    measured, reference = chart(4, 14)
    monkeypatch.setattr(pylutstats, "color_diff", lambda *args: (1.0, 2.0, 3.0))
    with pytest.raises(ValueError):
        get_stats(measured, reference, "CIE76", 4)
    assert_no_results_in_the_classes()


def assert_no_results_in_the_classes():
    """The classes stay as defined: every result lives in the object of its call."""
    for holder in (Stats, Stats.Dcab, Stats.DEab, Stats.Chrp):
        kept = [name for name, value in vars(holder).items() if not name.startswith("__") and not isinstance(value, type)]
        assert kept == [], holder


def test_a_later_call_leaves_the_result_an_earlier_caller_holds():
    first_measured, reference = chart(24, 15)
    first = get_stats(first_measured, reference, "CIE2000", 24)
    kept = (list(first.DEab.patches), first.Dcab.mean, list(first.Chrp.patches))
    second = get_stats(chart(24, 16)[0], reference, "CIE76", 10)
    assert second is not first and second.DEab is not first.DEab
    assert (first.DEab.patches, first.Dcab.mean, list(first.Chrp.patches)) == kept
    assert len(second.DEab.patches) == 10
    assert_no_results_in_the_classes()


def test_calls_from_eight_threads_give_the_one_thread_results():
    charts = [chart(24, 20 + k) for k in range(8)]
    kept = lambda result: (result.DEab.patches, result.Dcab.mean, list(result.Chrp.patches))
    alone = [kept(get_stats(m, r, "CIE2000", 24)) for m, r in charts]
    assert differing_calls(lambda k: kept(get_stats(*charts[k], "CIE2000", 24)), alone, rounds=20) == []
