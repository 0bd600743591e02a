"""Packaging, import and initialisation of the extension modules, argument
binding errors and traceback entries."""
import ctypes
import importlib
import importlib.machinery
import os
import shutil
import subprocess
import sys
import textwrap
import types

import pytest

PYTHON_DIR = os.environ["PYTHONPATH"].split(os.pathsep)[0]
SUFFIX = importlib.machinery.EXTENSION_SUFFIXES[0]

# Module -> its own module-level names, in the order the module body binds them.
MODULE_NAMES = {
    "pycolordiff": ["math", "color_diff", "get_cie2000"],
    "pychrp": ["chrp"],
    "pycolorerror": ["np", "math", "color_diff", "chrp", "lab2rgb_2020", "rgb2lab_2020", "lab2rgb_srgb",
                     "rgb2lab_srgb", "calc_hsv", "ColorError", "calc_color_error"],
    "pylutstats": ["np", "color_diff", "chrp", "Stats", "get_stats"],
    "pydegamma2020": ["degamma_bt2020n_list"],
    "pytargetrgb": ["target_rgb_list"],
    "pydegammasrgb": ["degamma_srgbn_list"],
    "lut_gamma_map": ["np", "math", "apply_gamma"],
    "lut_gamma_fit": ["csaps", "target_rgb_list", "np", "cal_gamma"],
    "pystaticwb": ["np", "calc_static_wb"],
    "pydoubletoint": ["np", "pydoubletoint"],
    "pyccmgen": ["math", "np", "gen_ccm"],
    "pylutmanualadjust": ["np", "manual_adjust_in"],
}

# (module, function, parameters): every parameter is positional-or-keyword, default None.
FUNCTIONS = [
    ("pycolordiff", "color_diff", ("lab1", "lab2", "color_error_criterion")),
    ("pycolordiff", "get_cie2000", ("_l1", "_a1", "_b1", "_l2", "_a2", "_b2")),
    ("pychrp", "chrp", ("lab_img", "lab_ref", "color_cnt")),
    ("pycolorerror", "calc_color_error", ("lab_img", "lab_ref", "color_error_criterion", "color_patch_weights",
                                          "color_error_metric", "color_cnt")),
    ("pylutstats", "get_stats", ("lab_img", "lab_ref", "color_error_criterion", "color_cnt")),
    ("lut_gamma_map", "apply_gamma", ("_x", "gamma")),
    ("lut_gamma_fit", "cal_gamma", ("source_rgb",)),
    ("pystaticwb", "calc_static_wb", ("rgb_triplets",)),
    ("pydoubletoint", "pydoubletoint", ("double_ccm",)),
    ("pyccmgen", "gen_ccm", ("_h", "_s", "_v")),
    ("pylutmanualadjust", "manual_adjust_in", ("_cc", "hue_corr", "sat_corr")),
]

# What a call without arguments fails with: its first operation meets None.
NO_ARGUMENT_ERRORS = {
    "color_diff": TypeError,
    "get_cie2000": TypeError,
    "chrp": TypeError,
    "calc_color_error": ValueError,  # color_cnt None is refused first
    "get_stats": ValueError,
    "apply_gamma": AttributeError,
    "cal_gamma": ValueError,  # from the spline fit
    "calc_static_wb": ValueError,
    "pydoubletoint": AttributeError,
    "gen_ccm": TypeError,
    "manual_adjust_in": TypeError,
}


def run_python(code, python_path=PYTHON_DIR):
    """Runs code in a fresh /usr/bin/python3 with the given module path; returns stdout."""
    env = dict(os.environ, PYTHONPATH=python_path, PYTHONDONTWRITEBYTECODE="1")
    env.pop("PYTHONHOME", None)
    done = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=env, capture_output=True,
                          text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return done.stdout


@pytest.mark.parametrize("module", sorted(MODULE_NAMES))
def test_module_is_an_extension_in_the_python_folder(module):
    imported = importlib.import_module(module)
    assert imported.__file__ == os.path.join(PYTHON_DIR, module + SUFFIX)
    assert isinstance(imported.__loader__, importlib.machinery.ExtensionFileLoader)
    own = [name for name in vars(imported) if not (name.startswith("__") and name.endswith("__"))]
    assert own == MODULE_NAMES[module]


@pytest.mark.skipif(shutil.which("nm") is None, reason="nm is not installed")
@pytest.mark.parametrize("module", sorted(MODULE_NAMES))
def test_module_exports_only_its_init_function(module):
    listing = subprocess.run(["nm", "-D", "--defined-only", os.path.join(PYTHON_DIR, module + SUFFIX)],
                             capture_output=True, text=True, check=True).stdout
    exported = [line.split()[-1] for line in listing.splitlines() if line.split()[-2] in "TtDdBbRrWwVv"]
    assert exported == ["PyInit_" + module]


def test_the_colour_space_module_lies_in_the_python_folder():
    import clut_color_space_conversion
    assert clut_color_space_conversion.__file__ == os.path.join(PYTHON_DIR, "clut_color_space_conversion.py")


def test_a_second_import_gives_the_same_module_and_objects():
    out = run_python("""
        import importlib, importlib.util, sys
        import pycolordiff, pydegamma2020
        first, table, function = pycolordiff, pydegamma2020.degamma_bt2020n_list, pycolordiff.color_diff
        table.append("marker")
        for name in ("pycolordiff", "pydegamma2020"):
            del sys.modules[name]
        again = importlib.import_module("pycolordiff")
        table_again = importlib.import_module("pydegamma2020").degamma_bt2020n_list
        spec = importlib.util.find_spec("pycolordiff")
        print(again is first, again.color_diff is function, table_again is table, table_again[-1],
              spec.loader.create_module(spec) is first)
        """)
    assert out.split() == ["True", "True", "True", "marker", "True"]


def test_import_without_the_colour_space_module_fails_and_can_be_repeated(tmp_path):
    for module in ("pycolordiff", "pychrp", "pycolorerror"):
        os.symlink(os.path.join(PYTHON_DIR, module + SUFFIX), tmp_path / (module + SUFFIX))
    out = run_python("""
        import sys
        try:
            import pycolorerror
        except ImportError as error:
            print("ImportError", error.name)
        print("pycolordiff" in sys.modules, "pychrp" in sys.modules, "pycolorerror" in sys.modules)
        sys.path.append(%r)
        import pycolorerror
        print(pycolorerror.calc_color_error.__name__)
        """ % PYTHON_DIR, python_path=str(tmp_path))
    assert out.split() == ["ImportError", "clut_color_space_conversion", "True", "True", "False",
                           "calc_color_error"]


def test_the_chroma_and_table_modules_need_no_other_package():
    out = run_python("""
        import sys
        import pychrp, pydegamma2020, pytargetrgb, pydegammasrgb
        print("numpy" in sys.modules)
        """)
    assert out.split() == ["False"]


def test_a_second_interpreter_is_refused():
    out = run_python("""
        import _xxsubinterpreters as interpreters
        import pycolordiff
        interpreter = interpreters.create()
        try:
            interpreters.run_string(interpreter, "import pycolordiff")
        except interpreters.RunFailedError as error:
            print(error)
        """)
    assert out.strip() == ("<class 'ImportError'>: Interpreter change detected - this module can only be "
                           "loaded into one interpreter per process.")


@pytest.mark.parametrize("module", ["pycolordiff", "pydegammasrgb", "lut_gamma_map"])
def test_executing_another_module_object_is_refused(module):
    imported = importlib.import_module(module)
    get_def = ctypes.pythonapi.PyModule_GetDef
    get_def.argtypes, get_def.restype = [ctypes.py_object], ctypes.c_void_p
    exec_def = ctypes.pythonapi.PyModule_ExecDef
    exec_def.argtypes, exec_def.restype = [ctypes.py_object, ctypes.c_void_p], ctypes.c_int
    definition = get_def(imported)
    assert definition
    # Executing the module object that was created for it again does nothing.
    assert exec_def(imported, definition) == 0
    with pytest.raises(RuntimeError) as error:
        exec_def(types.ModuleType(module), definition)
    assert str(error.value) == ("Module '%s' has already been imported. Re-initialisation is not supported."
                                % module)


def _function(module, name):
    return getattr(importlib.import_module(module), name)


@pytest.mark.parametrize("module,name,parameters", FUNCTIONS)
def test_binding_errors(module, name, parameters):
    function = _function(module, name)
    count = len(parameters)
    cases = [
        ((None,) * (count + 1), {},
         "%s() takes at most %d positional argument%s (%d given)" % (name, count, "s" if count > 1 else "",
                                                                      count + 1)),
        ((), {"unknown": 1}, "%s() got an unexpected keyword argument 'unknown'" % name),
        ((None,), {parameters[0]: None}, "%s() got multiple values for keyword argument '%s'"
         % (name, parameters[0])),
        ((), {1: None}, "%s() keywords must be strings" % name),
    ]
    for args, kwargs, text in cases:
        with pytest.raises(TypeError) as error:
            function(*args, **kwargs)
        assert str(error.value) == text


@pytest.mark.parametrize("module,name,parameters", FUNCTIONS)
def test_a_call_without_arguments_fails_inside_with_the_module_traceback_entry(module, name, parameters):
    function = _function(module, name)
    with pytest.raises(NO_ARGUMENT_ERRORS[name]) as error:
        function()
    entries = [(frame.f_code.co_filename, frame.f_code.co_name) for frame, _ in _walk(error.tb)]
    assert (module + ".py", module + "." + name) in entries


def test_keywords_bind_by_name_and_missing_parameters_are_none():
    import pycolordiff
    by_keyword = pycolordiff.color_diff(lab2=(60, 0, 0), lab1=(50, 0, 0), color_error_criterion="CIE76")
    assert by_keyword == pycolordiff.color_diff((50, 0, 0), (60, 0, 0), "CIE76") == (10.0, 0.0)
    # The criterion left at None selects CIEDE2000.
    assert pycolordiff.color_diff((50, 0, 0), (60, 0, 0)) == pycolordiff.get_cie2000(50, 0, 0, 60, 0, 0)


def _walk(tb):
    while tb is not None:
        yield tb.tb_frame, tb.tb_lineno
        tb = tb.tb_next
